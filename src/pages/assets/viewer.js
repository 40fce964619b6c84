// Tamberlo's photo viewer for an album page.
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
