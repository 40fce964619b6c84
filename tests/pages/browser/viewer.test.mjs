// SPDX-License-Identifier: GPL-3.0-or-later
// The album page's viewer as a person uses it: with the mouse, the keyboard, the browser's
// Back and Forward, the address, and a finger on a phone.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';

import { familyAlbum, fileAddress, picturesShown, screenshot, startChromium } from './chromium.mjs';

const albumPage = fileAddress(familyAlbum, 'index.html');
const thirdPhoto = '3%20a%23b%25c%26%27d%20%E4%B8%AD%E6%96%87.jpg';
const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// What the viewer shows now. It is open when shown: a <dialog> that is open, or any other
// element that is not hidden.
function viewerState(page) {
  return page.evaluate(() => {
    const viewer = document.querySelector('.viewer');
    const focused = document.activeElement;
    return {
      open: viewer.open ?? !viewer.hidden,
      photo: viewer.querySelector('img').getAttribute('src'),
      address: location.href,
      hash: location.hash,
      focusInViewer: viewer.contains(focused),
      focused: focused.id || focused.className || focused.tagName,
    };
  });
}

async function photoShown(page, file) {
  await page.waitForFunction((wanted) => {
    const viewer = document.querySelector('.viewer');
    return viewer && (viewer.open ?? !viewer.hidden) &&
      viewer.querySelector('img').getAttribute('src') === wanted;
  }, {}, file);
}

async function gridShown(page) {
  await page.waitForFunction(() => {
    const viewer = document.querySelector('.viewer');
    return viewer && !(viewer.open ?? !viewer.hidden);
  });
}

async function openAlbum(page, fragment = '') {
  await page.goto(albumPage + fragment);
  await page.waitForSelector('.viewer');
}

describe('the album page viewer', () => {
  let chromium;
  before(async () => { chromium = await startChromium(); });
  after(async () => { await chromium?.close(); });

  it('is a named modal dialog that keeps the focus and gives it back to the thumbnail', async () => {
    const page = await chromium.page();
    await openAlbum(page);
    await page.focus('#photo-5');
    await page.keyboard.press('Enter');
    await photoShown(page, '5_x.jpg');
    const dialog = await page.accessibility.snapshot({ root: await page.$('.viewer') });
    assert.equal(dialog.role, 'dialog');
    assert.match(dialog.name, /^第 5 张 · 5 \/ 14$/);
    // Tab and Shift+Tab go round the viewer's own controls, never to the grid behind it.
    for (const keys of [['Tab'], ['Tab'], ['Tab'], ['Tab'], ['Tab'], ['Shift', 'Tab'], ['Shift', 'Tab']]) {
      if (keys.length === 2) {
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
      } else {
        await page.keyboard.press('Tab');
      }
      const state = await viewerState(page);
      assert.ok(state.focusInViewer, `${keys.join('+')} took the focus to ${state.focused}`);
    }
    await page.keyboard.press('Escape');
    await gridShown(page);
    const closed = await viewerState(page);
    assert.equal(closed.focused, 'photo-5');
    assert.equal(closed.address, albumPage);
    await page.close();
  });

  it('steps with the arrow keys and the buttons, and the address follows the photo', async () => {
    const page = await chromium.page();
    await openAlbum(page);
    await page.click('#photo-5');
    await photoShown(page, '5_x.jpg');
    assert.equal((await viewerState(page)).hash, '#photo-5');
    // Photo 6 failed: the next one shown is 7.
    const steps = [['ArrowRight', '7_x.jpg', '#photo-7'], ['ArrowLeft', '5_x.jpg', '#photo-5'],
                   ['ArrowLeft', '4_x.jpg', '#photo-4']];
    for (const [key, photo, hash] of steps) {
      await page.keyboard.press(key);
      await photoShown(page, photo);
      assert.equal((await viewerState(page)).hash, hash, `after ${key}`);
    }
    await page.click('.viewer button.next');
    await photoShown(page, '5_x.jpg');
    assert.equal((await viewerState(page)).hash, '#photo-5');
    // At the last photo (one the service dropped, kept under an address of its own), a step
    // further stays there: one step back shows the one before it.
    await page.evaluate(() => { location.hash = '#photo-gone-15'; });
    await photoShown(page, '15_x.jpg');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowLeft');
    await photoShown(page, '14_x.jpg');
    assert.equal((await viewerState(page)).hash, '#photo-14');
    await page.keyboard.press('ArrowRight');
    await photoShown(page, '15_x.jpg');
    assert.equal((await viewerState(page)).hash, '#photo-gone-15');
    await page.click('.viewer button.close');
    await gridShown(page);
    assert.equal((await viewerState(page)).focused, 'photo-gone-15');
    await page.close();
  });

  it('closes with Back, staying on the album page, and opens again with Forward', async () => {
    const page = await chromium.page();
    await openAlbum(page);
    await page.click('#photo-8');
    await photoShown(page, '8_x.jpg');
    await page.keyboard.press('ArrowRight');
    await photoShown(page, '9_x.jpg');
    await page.goBack();
    await gridShown(page);
    const back = await viewerState(page);
    assert.equal(back.address, albumPage);
    assert.equal(back.focused, 'photo-9');
    await page.goForward();
    await photoShown(page, '9_x.jpg');
    await page.close();
  });

  it('opens the photo the address names, when the page opens and when the address changes', async () => {
    const page = await chromium.page();
    await openAlbum(page, '#photo-3');
    await photoShown(page, thirdPhoto);
    assert.ok((await viewerState(page)).focusInViewer);
    await page.evaluate(() => { location.hash = '#photo-11'; });
    await photoShown(page, '11_x.jpg');
    assert.ok((await viewerState(page)).focusInViewer);
    await page.keyboard.press('Escape');
    await gridShown(page);
    assert.equal((await viewerState(page)).focused, 'photo-11');
    // A page opened on a photo has the grid beneath it: Back from the viewer stays here.
    const other = await chromium.page();
    await openAlbum(other, '#photo-4');
    await photoShown(other, '4_x.jpg');
    await other.goBack();
    await gridShown(other);
    assert.equal((await viewerState(other)).address, albumPage);
    await other.close();
    await page.close();
  });

  it('tells the caption, file, pixels, bytes and time saved, and links the original', async () => {
    const page = await chromium.page();
    await openAlbum(page);
    // The fixture's eighth photo has the service's description: the viewer's caption.
    await page.click('#photo-8');
    await photoShown(page, '8_x.jpg');
    assert.equal(await page.$eval('#viewer-title', (title) => title.textContent), '海边的日落 · 7 / 14');
    await page.keyboard.press('ArrowLeft');
    await photoShown(page, '7_x.jpg');
    await page.waitForFunction(() => document.querySelector('.viewer-facts').textContent.includes('像素'));
    const record = JSON.parse(readFileSync(path.join(familyAlbum, 'album.json'), 'utf8'));
    const bytes = record.photos.find((photo) => photo.number === 7).size;
    const facts = await page.$eval('.viewer-facts', (line) => line.textContent);
    assert.equal(await page.$eval('#viewer-title', (title) => title.textContent), '第 7 张 · 6 / 14');
    const parts = facts.split(' · ');
    assert.equal(parts[0], '7_x.jpg');
    assert.equal(parts[1], '800 × 600 像素');
    assert.match(parts[2], new RegExp(`^\\d+\\.\\d KB（${bytes.toLocaleString('zh-CN')} 字节）$`));
    // The fixture saved photo 7 at 2020-05-01T10:20:30Z; the test runs with TZ=UTC.
    assert.equal(parts[3], '保存于 2020年5月1日 10:20');
    const original = await page.$eval('.viewer-download', (link) =>
      [link.getAttribute('href'), link.getAttribute('download'), link.textContent]);
    assert.deepEqual(original, ['7_x.jpg', '7_x.jpg', '下载原图']);
    await picturesShown(page);
    await screenshot(page, 'album-viewer.png');
    await page.close();
  });

  it('steps with sideways swipes on a phone', async () => {
    const page = await chromium.page(phone);
    await openAlbum(page, '#photo-4');
    await photoShown(page, '4_x.jpg');
    async function swipe(fromX, toX, y) {
      await page.touchscreen.touchStart(fromX, y);
      for (let step = 1; step <= 5; ++step) {
        await page.touchscreen.touchMove(fromX + ((toX - fromX) * step) / 5, y);
      }
      await page.touchscreen.touchEnd();
    }
    await swipe(320, 70, 400);
    await photoShown(page, '5_x.jpg');
    await swipe(320, 70, 400);
    await photoShown(page, '7_x.jpg');
    await swipe(70, 320, 400);
    await photoShown(page, '5_x.jpg');
    assert.equal((await viewerState(page)).hash, '#photo-5');
    await page.waitForFunction(() => document.querySelector('.viewer-facts').textContent.includes('像素'));
    await picturesShown(page);
    await screenshot(page, 'album-viewer-phone.png');
    await page.close();
  });
});
