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
/* Links are underlined: their colour alone does not tell them from the text beside them. */
a { color: var(--accent); text-underline-offset: 2px; }
a:hover { color: var(--accent-dark); }
.album, .photo { text-decoration: none; }
/* The ring stands out against the page, the cards and the dark viewer alike. */
:focus-visible { outline: 3px solid var(--accent); outline-offset: 2px; }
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

/* The viewer the script opens over the grid: a modal dialog filling the window. */
.viewer {
  position: fixed;
  inset: 0;
  z-index: 10;
  width: 100%;
  height: 100%;
  max-width: none;
  max-height: none;
  margin: 0;
  padding: 0;
  border: 0;
  background: #0f141a;
  color: #d3d9e2;
  /* Sideways moves are the viewer's swipes; up and down and pinching stay the browser's. */
  touch-action: pan-y pinch-zoom;
}
.viewer[open] { display: flex; flex-direction: column; }
.viewer::backdrop { background: transparent; }
.viewer :focus-visible { outline-color: #93c5fd; }
.viewer-stage {
  flex: 1 1 auto;
  min-height: 0;
  display: flex;
  align-items: center;
  justify-content: center;
  padding: 24px 88px 8px;
}
.viewer-stage img {
  max-width: 100%;
  max-height: 100%;
  object-fit: contain;
  box-shadow: 0 8px 30px rgba(0, 0, 0, .5);
  background: #0b0f14;
}
.viewer-about {
  flex: none;
  padding: 6px 88px 18px;
  text-align: center;
  font-size: 14px;
  overflow-wrap: anywhere;
}
.viewer-title { margin: 0; font-size: 16px; color: #fff; }
.viewer-facts { margin: 2px 0 4px; }
.viewer-facts span { display: inline-block; }  /* each fact wraps as a whole */
.viewer a { color: #93c5fd; }
.viewer button {
  position: absolute;
  border: none;
  border-radius: 50%;
  width: 48px;
  height: 48px;
  background: rgba(255, 255, 255, .16);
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
  /* On a phone the photo takes the whole width; the buttons go above and below it. */
  .viewer-stage { padding: 76px 0 8px; }
  .viewer-about { padding: 6px 72px 20px; }
  .viewer .close { right: 12px; top: 14px; }
  .viewer .previous { left: 12px; top: auto; bottom: 20px; }
  .viewer .next { right: 12px; top: auto; bottom: 20px; }
}
)css";

constexpr std::string_view kViewerScript = R"js(// Tamberlo's photo viewer for an album page.
(function () {
  'use strict';
  // A photo without a thumbnail was refused or could not be read here: its tile links it, the
  // viewer neither shows nor preloads it.
  var links = Array.prototype.slice.call(document.querySelectorAll('a.photo:not(.failed)'));
  if (links.length === 0) return;

  function element(tag, kind, parent) {
    var made = document.createElement(tag);
    if (kind) made.className = kind;
    parent.appendChild(made);
    return made;
  }
  // A modal dialog: the browser keeps focus inside it and makes the page behind it inert.
  var viewer = element('dialog', 'viewer', document.body);
  viewer.setAttribute('aria-labelledby', 'viewer-title');
  var stage = element('div', 'viewer-stage', viewer);
  var picture = element('img', '', stage);
  var about = element('div', 'viewer-about', viewer);
  var title = element('h2', 'viewer-title', about);
  title.id = 'viewer-title';
  var facts = element('p', 'viewer-facts', about);
  var original = element('a', 'viewer-download', about);
  original.textContent = '\u4e0b\u8f7d\u539f\u56fe';
  function button(kind, text, label) {
    var made = element('button', kind, viewer);
    made.type = 'button';
    made.textContent = text;
    made.title = label;
    made.setAttribute('aria-label', label);
    return made;
  }
  var previous = button('previous', '\u2190', '\u4e0a\u4e00\u5f20');
  var next = button('next', '\u2192', '\u4e0b\u4e00\u5f20');
  var close = button('close', '\u00d7', '\u8fd4\u56de');

  function bytesText(bytes) {
    var shown = bytes >= 1048576 ? (bytes / 1048576).toFixed(1) + ' MB'
                                 : (bytes / 1024).toFixed(1) + ' KB';
    return shown + '\uff08' + bytes.toLocaleString('zh-CN') + ' \u5b57\u8282\uff09';
  }
  function savedText(iso) {
    var when = new Date(iso);
    if (isNaN(when.getTime())) return iso;
    return when.toLocaleString('zh-CN', {dateStyle: 'medium', timeStyle: 'short'});
  }
  // File name, pixels (once the photo has loaded), bytes and the time it was saved.
  function describe() {
    if (current < 0) return;
    var link = links[current];
    var parts = [];
    var file = link.getAttribute('data-file');
    if (file) parts.push(file);
    if (picture.complete && picture.naturalWidth > 0) {
      parts.push(picture.naturalWidth + ' \u00d7 ' + picture.naturalHeight + ' \u50cf\u7d20');
    }
    var bytes = Number(link.getAttribute('data-bytes'));
    if (bytes > 0) parts.push(bytesText(bytes));
    var saved = link.getAttribute('data-saved');
    if (saved) parts.push('\u4fdd\u5b58\u4e8e ' + savedText(saved));
    facts.textContent = '';
    parts.forEach(function (part, at) {
      if (at > 0) facts.appendChild(document.createTextNode(' \u00b7 '));
      element('span', '', facts).textContent = part;
    });
  }
  picture.addEventListener('load', describe);

  var current = -1;
  var leaving = false;  // gone back through the viewer's entries, awaiting the popstate
  function show(index) {
    if (index < 0 || index >= links.length) return;
    var opening = current < 0;
    current = index;
    var link = links[index];
    var thumbnail = link.querySelector('img');
    var caption = link.getAttribute('data-caption') || (thumbnail && thumbnail.alt) || '';
    picture.src = link.getAttribute('href');
    picture.alt = (thumbnail && thumbnail.alt) || caption;
    title.textContent = caption + ' \u00b7 ' + (index + 1) + ' / ' + links.length;
    original.href = link.getAttribute('href');
    original.setAttribute('download', link.getAttribute('data-file') || '');
    describe();
    previous.disabled = index === 0;
    next.disabled = index === links.length - 1;
    // The address names the photo shown, so a copied address opens it.
    if (window.location.hash !== '#' + link.id) {
      history.replaceState(history.state, '', '#' + link.id);
    }
    if (opening) {
      document.body.classList.add('viewing');
      if (!viewer.open) viewer.showModal();
      close.focus();
    } else if (document.activeElement && document.activeElement.disabled) {
      (previous.disabled ? next : previous).focus();
    }
    // The neighbours load while this one is looked at.
    [index - 1, index + 1].forEach(function (near) {
      if (near >= 0 && near < links.length) new Image().src = links[near].getAttribute('href');
    });
  }
  function finish() {
    leaving = false;
    if (current < 0) return;
    var back = links[current];
    current = -1;
    if (viewer.open) viewer.close();
    picture.removeAttribute('src');
    document.body.classList.remove('viewing');
    back.focus();
  }

  // The open viewer has history entries of its own above the page's, so Back closes it. Each
  // tells how many of them lie down to the page's.
  function depth() { return (history.state && history.state.tamberloViewer) || 0; }
  var shownDepth = 0;
  function pageAddress() { return window.location.href.split('#')[0]; }
  function open(index) {
    history.pushState({tamberloViewer: 1}, '', '#' + links[index].id);
    shownDepth = 1;
    show(index);
  }
  function leave() {
    if (current < 0 || leaving) return;
    if (depth() > 0) {
      leaving = true;  // Esc and the dialog's own close may both ask: the page goes back once
      history.go(-depth());  // its popstate closes the viewer
    } else {
      history.replaceState(null, '', pageAddress());
      finish();
    }
  }
  // A tile's own id: #photo-N, or the id of a photo the service dropped (#photo-gone-N) or of
  // a number a hand-edited album.json gave twice (#photo-N-2).
  function photoAt(hash) {
    var asked = /^#(photo-[a-z0-9-]+)$/.exec(hash);
    return asked ? links.indexOf(document.getElementById(asked[1])) : -1;
  }
  // The address decides: #photo-N shows that photo, anything else the grid. An address that
  // was typed, followed or opened with the page becomes one of the viewer's entries (the
  // page's own entry put beneath it when the viewer was closed).
  function follow() {
    var at = photoAt(window.location.hash);
    if (at < 0) {
      finish();
      return;
    }
    if (depth() === 0) {
      if (current < 0) {
        history.replaceState(null, '', pageAddress());
        history.pushState({tamberloViewer: 1}, '', '#' + links[at].id);
      } else {
        history.replaceState({tamberloViewer: shownDepth + 1}, '');
      }
    }
    shownDepth = depth();
    show(at);
    holdFocus();
  }
  // Going to #photo-N moves the focus to that thumbnail, which the open viewer makes inert, so
  // the browser leaves it on the page: it goes back into the viewer.
  function holdFocus() {
    if (current >= 0 && !viewer.contains(document.activeElement)) close.focus();
  }
  window.addEventListener('load', holdFocus);
  window.addEventListener('popstate', follow);
  window.addEventListener('hashchange', follow);

  links.forEach(function (link, index) {
    link.addEventListener('click', function (event) {
      // Ctrl, Shift or the middle button open the photo itself, as a link does.
      if (event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey) return;
      event.preventDefault();
      open(index);
    });
  });
  previous.addEventListener('click', function () { show(current - 1); });
  next.addEventListener('click', function () { show(current + 1); });
  close.addEventListener('click', leave);
  viewer.addEventListener('click', function (event) {
    if (event.target === viewer || event.target === stage) leave();
  });
  // A dialog the browser closed by itself (its own Esc handling) is left as Esc leaves it.
  viewer.addEventListener('close', leave);
  document.addEventListener('keydown', function (event) {
    if (current < 0) return;
    if (event.key === 'ArrowLeft') show(current - 1);
    else if (event.key === 'ArrowRight') show(current + 1);
    else if (event.key === 'Escape') leave();
    else if (event.key !== 'Tab' || !wrapFocus(event.shiftKey)) return;
    event.preventDefault();
  });
  // Tab past the viewer's last control comes round to its first, Shift+Tab the other way.
  function wrapFocus(backwards) {
    var controls = Array.prototype.filter.call(viewer.querySelectorAll('a[href], button'),
        function (control) { return !control.disabled; });
    var from = controls[backwards ? 0 : controls.length - 1];
    if (document.activeElement !== from) return false;
    controls[backwards ? controls.length - 1 : 0].focus();
    return true;
  }

  // Swipes on a touch screen: to the left for the next photo, to the right for the previous.
  var swipe = null;
  viewer.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'mouse') return;
    swipe = {id: event.pointerId, x: event.clientX, y: event.clientY};
  });
  viewer.addEventListener('pointercancel', function () { swipe = null; });
  viewer.addEventListener('pointerup', function (event) {
    if (swipe === null || swipe.id !== event.pointerId) return;
    var across = event.clientX - swipe.x;
    var down = event.clientY - swipe.y;
    swipe = null;
    if (Math.abs(across) < 40 || Math.abs(across) < 2 * Math.abs(down)) return;
    show(current + (across < 0 ? 1 : -1));
  });

  follow();
})();
)js";

}  // namespace

std::string_view style_sheet() { return kStyleSheet; }
std::string_view viewer_script() { return kViewerScript; }

}  // namespace tamberlo::pages
