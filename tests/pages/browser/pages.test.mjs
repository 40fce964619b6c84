// SPDX-License-Identifier: GPL-3.0-or-later
// The owner's page and an album page, with and without the viewer: no WCAG A/AA violation that
// axe-core finds, a focus ring and links that can be seen, and covers that load as they come
// into view.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, describe, it } from 'node:test';

import { familyAlbum, fileAddress, ownerFolder, picturesShown, screenshot, startChromium }
  from './chromium.mjs';

const albumPage = fileAddress(familyAlbum, 'index.html');
const ownerPage = fileAddress(ownerFolder, 'index.html');
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const wcagTags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];

async function wcagViolations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async (tags) => {
    const result = await window.axe.run(document, { runOnly: { type: 'tag', values: tags } });
    return result.violations.map((violation) => `${violation.id}: ${violation.help} at ` +
      violation.nodes.map((node) => node.target.join(' ')).join(', '));
  }, wcagTags);
}

// WCAG's contrast ratio of two colours given as [r, g, b] (0..255).
function contrast(one, other) {
  const luminance = (rgb) => {
    const [r, g, b] = rgb.map((channel) => {
      const c = channel / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(one), luminance(other)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

// "rgb(1, 2, 3)" or "rgba(1, 2, 3, 0.5)" laid over an opaque [r, g, b].
function over(css, below) {
  const [r, g, b, alpha = 1] = css.match(/[\d.]+/g).map(Number);
  return [r, g, b].map((channel, i) => channel * alpha + below[i] * (1 - alpha));
}

// The ring of the focused element and the colour it is drawn against.
function focusRing(page, backgroundOf) {
  return page.evaluate((selector) => {
    const ring = getComputedStyle(document.activeElement);
    return {
      focused: document.activeElement.id || document.activeElement.className,
      style: ring.outlineStyle,
      width: parseFloat(ring.outlineWidth),
      colour: ring.outlineColor,
      page: getComputedStyle(document.documentElement).backgroundColor,
      behind: selector ? getComputedStyle(document.querySelector(selector)).backgroundColor : null,
    };
  }, backgroundOf);
}

describe('the backup pages in chromium', () => {
  let chromium;
  before(async () => { chromium = await startChromium(); });
  after(async () => { await chromium?.close(); });

  it('have no WCAG A or AA violation, with the viewer closed and open', async () => {
    const page = await chromium.page();
    await page.goto(ownerPage);
    await picturesShown(page);
    assert.deepEqual(await wcagViolations(page), [], 'owner page');
    await screenshot(page, 'owner-pages.png');
    await page.goto(albumPage);
    await picturesShown(page);
    assert.deepEqual(await wcagViolations(page), [], 'album page');
    await screenshot(page, 'album-page.png');
    await page.click('#photo-2');
    await page.waitForFunction(() => document.querySelector('.viewer')?.open &&
      document.querySelector('.viewer-facts').textContent.includes('像素'));
    assert.deepEqual(await wcagViolations(page), [], 'album page with the viewer open');
    await page.close();
  });

  it('show the keyboard focus with a ring of 3:1 or more and underline the links', async () => {
    const page = await chromium.page();
    await page.goto(albumPage);
    // Tab from the top: the way back, the album's page on the service, the first photo.
    for (let press = 0; press < 3; ++press) await page.keyboard.press('Tab');
    const onGrid = await focusRing(page, null);
    assert.equal(onGrid.focused, 'photo-1');
    assert.equal(onGrid.style, 'solid');
    assert.ok(onGrid.width >= 2, `ring ${onGrid.width}px`);
    const pageColour = over(onGrid.page, [255, 255, 255]);
    const onPage = contrast(over(onGrid.colour, pageColour), pageColour);
    assert.ok(onPage >= 3, `ring on the page ${onPage.toFixed(2)}:1`);

    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('.viewer')?.open);
    await page.keyboard.press('Tab');
    const inViewer = await focusRing(page, '.viewer');
    const viewerColour = over(inViewer.behind, pageColour);
    const onViewer = contrast(over(inViewer.colour, viewerColour), viewerColour);
    assert.ok(onViewer >= 3, `ring on the viewer ${onViewer.toFixed(2)}:1 (${inViewer.focused})`);
    await page.keyboard.press('Escape');

    // Links within text are told from it by more than their colour.
    const links = await page.$$eval('.summary a, .viewer-about a, .bar a', (found) =>
      found.map((link) => [link.textContent, getComputedStyle(link).textDecorationLine]));
    assert.ok(links.length >= 3);
    for (const [text, decoration] of links) assert.equal(decoration, 'underline', text);
    await page.close();
  });

  it('load the owner page\'s covers as they come into view', async () => {
    const page = await chromium.page();
    const covers = new Set();
    page.on('request', (request) => {
      if (request.url().includes('/.thumbnails/')) covers.add(request.url());
    });
    await page.goto(ownerPage);
    await picturesShown(page);
    const albums = await page.$$eval('.cover img', (images) => images.length);
    assert.equal(albums, 61);
    const atFirst = covers.size;
    assert.ok(atFirst < albums, `${atFirst} of ${albums} covers requested before any scrolling`);
    // Scrolled to the end, the last cover is there.
    await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
    await page.waitForFunction(() => {
      const images = document.querySelectorAll('.cover img');
      const last = images[images.length - 1];
      return last.complete && last.naturalWidth > 0;
    });
    assert.ok(covers.size > atFirst);
    await page.close();
  });
});
