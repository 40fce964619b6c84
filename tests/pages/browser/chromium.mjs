// SPDX-License-Identifier: GPL-3.0-or-later
// Debian's chromium, driven by puppeteer-core, on the backup the fixture program wrote
// (TAMBERLO_PAGES_FIXTURE, the owner folder). Nothing is fetched from outside the machine.
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const ownerFolder = process.env.TAMBERLO_PAGES_FIXTURE;
export const screenshotFolder = process.env.TAMBERLO_SCREENSHOT_DIR;
export const familyAlbum = path.join(ownerFolder ?? '', '家人 #1 100%');

// Failure bounds for a busy machine; every wait ends as soon as the page shows what it waits for.
const kPatience = 120_000;

function findChromium() {
  for (const folder of (process.env.PATH ?? '/usr/bin').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  return null;
}

let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch (error) {
  console.error(`puppeteer-core is not installed: run "npm ci" in ${path.dirname(fileURLToPath(import.meta.url))} ` +
                `(scripts/setup.sh does) — ${error.message}`);
  process.exit(1);
}
const chromium = findChromium();
if (chromium === null) {
  console.error('chromium is not installed (Debian\'s package chromium): the pages are not ' +
                'looked at in a browser');
  process.exit(77);
}
if (!ownerFolder || !existsSync(ownerFolder)) {
  console.error('TAMBERLO_PAGES_FIXTURE names no backup (ctest runs pages_browser_fixture first)');
  process.exit(1);
}

export function fileAddress(...parts) {
  return pathToFileURL(path.join(...parts)).href;
}

// One headless chromium with a fresh profile, closed (and its profile removed) by close().
export async function startChromium() {
  const profile = mkdtempSync(path.join(tmpdir(), 'tamberlo-chromium-'));
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic', '--hide-scrollbars'];
  // Chromium refuses to start as root with its sandbox.
  if (process.getuid?.() === 0) args.unshift('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args,
    timeout: kPatience,
    protocolTimeout: kPatience,
  });
  return {
    async page(viewport = { width: 1200, height: 900 }) {
      const page = await browser.newPage();
      page.setDefaultTimeout(kPatience);
      page.setDefaultNavigationTimeout(kPatience);
      await page.setViewport(viewport);
      return page;
    },
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Resolves once every picture of the page that is not lazy has loaded (or failed to).
export async function picturesShown(page) {
  await page.waitForFunction(() => Array.from(document.images)
    .filter((image) => image.loading !== 'lazy' && image.getAttribute('src'))
    .every((image) => image.complete));
}

export async function screenshot(page, name) {
  if (!screenshotFolder) return;
  mkdirSync(screenshotFolder, { recursive: true });
  await page.screenshot({ path: path.join(screenshotFolder, name) });
}
