// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/page_assets.h"

namespace tamberlo::pages {
namespace {

// The window's colours (src/resources/tamberlo.qss): calm greys, one blue accent.
constexpr std::string_view kStyleSheet = R"css(/* Tamberlo's backup pages. */
:root {
  --page: #f4f6f9;
  --card: #ffffff;
  --line: #dde3ea;
  --text: #1f2933;
  --muted: #52606d;
  --heading: #334e68;
  --accent: #2563eb;
  --accent-dark: #1d4ed8;
  --warn: #b45309;
  --warn-back: #fff7ed;
}
* { box-sizing: border-box; }
html { background: var(--page); }
body {
  margin: 0;
  font-family: "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Microsoft YaHei", "PingFang SC", sans-serif;
  font-size: 15px;
  line-height: 1.5;
  color: var(--text);
}
a { color: var(--accent); text-decoration: none; }
a:hover { color: var(--accent-dark); text-decoration: underline; }
a:focus-visible { outline: 3px solid #93c5fd; outline-offset: 2px; }
.bar {
  background: var(--card);
  border-bottom: 1px solid var(--line);
  padding: 18px 32px 14px;
}
.bar h1 {
  margin: 0;
  font-size: 24px;
  color: var(--heading);
  overflow-wrap: anywhere;
}
.bar .back { display: inline-block; margin-bottom: 6px; font-size: 14px; }
.summary { margin: 4px 0 0; color: var(--muted); font-size: 14px; }
main { padding: 24px 32px 40px; }
footer { padding: 0 32px 24px; color: var(--muted); font-size: 12px; }

/* The owner's page: one card per album. */
.albums {
  display: grid;
  grid-template-columns: repeat(auto-fill, minmax(220px, 1fr));
  gap: 22px;
}
.album {
  display: flex;
  flex-direction: column;
  background: var(--card);
  border: 1px solid var(--line);
  border-radius: 8px;
  overflow: hidden;
  color: var(--text);
  transition: box-shadow .15s, transform .15s;
}
.album:hover {
  text-decoration: none;
  color: var(--text);
  box-shadow: 0 6px 18px rgba(31, 41, 51, .14);
  transform: translateY(-2px);
}
.cover {
  display: block;
  aspect-ratio: 4 / 3;
  background: #e3e8ef;
}
.cover img { display: block; width: 100%; height: 100%; object-fit: cover; }
.cover.empty {
  display: flex;
  align-items: center;
  justify-content: center;
  color: var(--muted);
  font-size: 13px;
}
.album-name {
  padding: 10px 12px 0;
  font-weight: bold;
  color: var(--heading);
  overflow-wrap: anywhere;
}
.album-facts { padding: 2px 12px 12px; color: var(--muted); font-size: 13px; }
.album-changes { display: block; margin-top: -8px; padding: 0 12px 12px; color: var(--muted); font-size: 12px; }
.gone-mark {
  display: inline-block;
  margin: 4px 12px 0;
  padding: 1px 6px;
  border-radius: 4px;
  background: var(--warn-back);
  color: var(--warn);
  font-size: 12px;
}
.photo .gone-mark { position: absolute; left: 0; bottom: 6px; margin: 0 6px; }
.problems {
  margin-top: 28px;
  background: var(--warn-back);
  border: 1px solid #fed7aa;
  border-radius: 8px;
  padding: 12px 18px;
}
.problems h2 { margin: 0 0 6px; font-size: 16px; color: var(--warn); }
.problems ul { margin: 0; padding-left: 20px; }
.problems li { overflow-wrap: anywhere; }

/* The album's page: a grid of thumbnails in album order. */
.photos {
  display: grid;
  grid-template-columns: repeat(auto-fill, minmax(180px, 1fr));
  gap: 10px;
}
.photo {
  position: relative;
  display: block;
  aspect-ratio: 1;
  border-radius: 6px;
  overflow: hidden;
  background: #e3e8ef;
}
.photo img {
  display: block;
  width: 100%;
  height: 100%;
  object-fit: cover;
  transition: transform .2s;
}
a.photo:hover img { transform: scale(1.04); }
.photo .number {
  position: absolute;
  left: 6px;
  bottom: 6px;
  padding: 0 6px;
  border-radius: 4px;
  background: rgba(31, 41, 51, .6);
  color: #fff;
  font-size: 12px;
}
.photo.failed {
  display: flex;
  flex-direction: column;
  justify-content: center;
  padding: 12px;
  background: var(--warn-back);
  border: 1px dashed #fdba74;
  color: var(--warn);
  font-size: 13px;
  text-align: center;
}
.photo.failed strong { font-size: 14px; }
.photo.failed small { color: var(--muted); overflow-wrap: anywhere; }

/* The viewer the script opens over the grid. */
.viewer {
  position: fixed;
  inset: 0;
  z-index: 10;
  display: flex;
  flex-direction: column;
  align-items: center;
  justify-content: center;
  background: rgba(15, 20, 26, .94);
}
.viewer[hidden] { display: none; }
.viewer img {
  max-width: calc(100vw - 140px);
  max-height: calc(100vh - 90px);
  object-fit: contain;
  box-shadow: 0 8px 30px rgba(0, 0, 0, .5);
  background: #0b0f14;
}
.viewer p { margin: 12px 0 0; color: #d3d9e2; font-size: 14px; }
.viewer button {
  position: absolute;
  border: none;
  border-radius: 50%;
  width: 48px;
  height: 48px;
  background: rgba(255, 255, 255, .12);
  color: #fff;
  font-size: 24px;
  line-height: 48px;
  cursor: pointer;
}
.viewer button:hover { background: var(--accent); }
.viewer button:disabled { visibility: hidden; }
.viewer .previous { left: 24px; top: calc(50% - 24px); }
.viewer .next { right: 24px; top: calc(50% - 24px); }
.viewer .close { right: 24px; top: 20px; }
body.viewing { overflow: hidden; }
@media (max-width: 600px) {
  .bar, main { padding-left: 14px; padding-right: 14px; }
  .photos { grid-template-columns: repeat(auto-fill, minmax(110px, 1fr)); gap: 6px; }
  .viewer img { max-width: 100vw; }
}
)css";

// The script gathers every a.photo link in page order, so tiles without a thumbnail step through
// the viewer too, while the div tiles of unsaved photos never do. show() ignores an index outside
// the list, which is why the arrows do nothing at either end. It loads the link's href, the photo
// itself, and fetches both neighbours ahead. hide() drops the picture's src and gives focus back
// to the tile that was open. Keys are handled only while a photo is shown, and only the three it
// uses are kept from the page.
constexpr std::string_view kViewerScript = R"js(// Tamberlo's photo viewer for an album page.
(function () {
  'use strict';
  var links = Array.prototype.slice.call(document.querySelectorAll('a.photo'));
  if (links.length === 0) return;

  var viewer = document.createElement('div');
  viewer.className = 'viewer';
  viewer.hidden = true;
  viewer.setAttribute('role', 'dialog');
  viewer.setAttribute('aria-modal', 'true');
  var picture = document.createElement('img');
  var caption = document.createElement('p');
  function button(kind, text, label) {
    var made = document.createElement('button');
    made.type = 'button';
    made.className = kind;
    made.textContent = text;
    made.title = label;
    made.setAttribute('aria-label', label);
    viewer.appendChild(made);
    return made;
  }
  viewer.appendChild(picture);
  viewer.appendChild(caption);
  var previous = button('previous', '\u2190', '\u4e0a\u4e00\u5f20');
  var next = button('next', '\u2192', '\u4e0b\u4e00\u5f20');
  var close = button('close', '\u00d7', '\u8fd4\u56de');
  document.body.appendChild(viewer);

  var current = -1;
  function show(index) {
    if (index < 0 || index >= links.length) return;
    current = index;
    var link = links[index];
    picture.src = link.getAttribute('href');
    picture.alt = link.getAttribute('data-caption') || '';
    caption.textContent = (link.getAttribute('data-caption') || '') + ' \u00b7 ' +
        (index + 1) + ' / ' + links.length;
    previous.disabled = index === 0;
    next.disabled = index === links.length - 1;
    viewer.hidden = false;
    document.body.classList.add('viewing');
    // The neighbours load while this one is looked at.
    [index - 1, index + 1].forEach(function (near) {
      if (near >= 0 && near < links.length) new Image().src = links[near].getAttribute('href');
    });
  }
  function hide() {
    if (current < 0) return;
    var back = links[current];
    current = -1;
    viewer.hidden = true;
    picture.removeAttribute('src');
    document.body.classList.remove('viewing');
    back.focus();
  }

  links.forEach(function (link, index) {
    link.addEventListener('click', function (event) {
      // Ctrl, Shift or the middle button open the photo itself, as a link does.
      if (event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey) return;
      event.preventDefault();
      show(index);
    });
  });
  previous.addEventListener('click', function () { show(current - 1); });
  next.addEventListener('click', function () { show(current + 1); });
  close.addEventListener('click', hide);
  viewer.addEventListener('click', function (event) {
    if (event.target === viewer) hide();
  });
  document.addEventListener('keydown', function (event) {
    if (current < 0) return;
    if (event.key === 'ArrowLeft') show(current - 1);
    else if (event.key === 'ArrowRight') show(current + 1);
    else if (event.key === 'Escape') hide();
    else return;
    event.preventDefault();
  });

  // An address ending in #photo-N opens the viewer on that photo.
  var asked = /^#photo-(\d+)$/.exec(window.location.hash);
  if (asked) {
    var wanted = document.getElementById('photo-' + asked[1]);
    var at = links.indexOf(wanted);
    if (at >= 0) show(at);
  }
})();
)js";

}  // namespace

// write_if_changed compares this text with the owner folder's copy byte for byte, so any edit here
// rewrites the file on the next run; pages reach it as .tamberlo-pages.css or
// ../.tamberlo-pages.css. Some rules carry behaviour. .viewer[hidden] is needed because .viewer's
// display: flex would otherwise win over the hidden attribute. Disabled viewer buttons are hidden,
// so no arrow shows at the album's ends. body.viewing stops the grid from scrolling behind the
// viewer. .photo.failed styles both the unsaved tiles and the linked tiles without a thumbnail.
std::string_view style_sheet() { return kStyleSheet; }
// It is stored the same way under .tamberlo-pages.js and loaded only by album pages, from ../. The
// address opens a photo only for an id of the form photo-N with digits alone, so the ids a
// duplicate number or a gone photo receive (photo-N-2, photo-gone-N) are not reached that way, and
// an id that names no link leaves the grid shown. Clicks with Ctrl, Meta or Shift held, or with a
// button other than the main one, are left to the browser.
std::string_view viewer_script() { return kViewerScript; }

}  // namespace tamberlo::pages
