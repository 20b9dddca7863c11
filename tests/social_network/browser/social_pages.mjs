// Drives ludo-social's web pages in headless Chromium as two people would: both sign up, one
// finds the other and befriends him, then lets the game sign him in on the consent page, and
// the game's loopback redirect gets the code and the state back.
//   node social_pages.mjs BASE_URL CHROMIUM
import http from 'node:http';
import puppeteer from 'puppeteer-core';

const [base, chromium] = process.argv.slice(2);
const challenge = 'E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM';

function check(holds, what) {
  if (!holds) {
    console.error(`browser check failed: ${what}`);
    process.exit(1);
  }
}

// The game's side of the redirect: a loopback listener on a port of its own.
let redirectedTo;
const redirected = new Promise((resolve) => { redirectedTo = resolve; });
const game = http.createServer((request, response) => {
  response.end('signed in');
  redirectedTo(new URL(request.url, 'http://127.0.0.1'));
});
await new Promise((resolve) => game.listen(0, '127.0.0.1', resolve));

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu'],
});

async function signUp(context, name, email) {
  const page = await context.newPage();
  await page.goto(`${base}/signup`);
  await page.type('#name', name);
  await page.type('#email', email);
  await page.type('#password', 'long-password');
  await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
  check(page.url() === `${base}/`, `${name} lands on the home page after signing up`);
  const heading = await page.$eval('h1', (h) => h.textContent);
  check(heading.includes(name), `${name}'s home page names them`);
  return page;
}

// Each person in a browser profile of their own.
const ann = await signUp(await browser.createBrowserContext(), 'Ann <b>', 'ann@example.org');
await signUp(await browser.createBrowserContext(), 'Ben', 'ben@example.org');
check(!(await ann.$('h1 b')), 'a name is shown as text, never as markup');

await ann.type('input[name=q]', 'Ben');
await Promise.all([ann.waitForNavigation(), ann.click('form[action="/"] button')]);
await Promise.all([ann.waitForNavigation(), ann.click('#found button')]);
const friends = await ann.$eval('#friends', (list) => list.textContent);
check(friends.includes('Ben'), 'Ben is among Ann\'s friends after befriending');

const port = game.address().port;
const redirect = `http://127.0.0.1:${port}/done`;
await ann.goto(`${base}/oauth/authorize?response_type=code&client_id=ludo-zorvi` +
  `&redirect_uri=${encodeURIComponent(redirect)}&state=s-123&scope=public_profile%20email` +
  `&code_challenge=${challenge}&code_challenge_method=S256`);
const scopes = await ann.$eval('#scopes', (list) => list.textContent);
check(scopes.includes('public_profile') && scopes.includes('email'),
  'the consent page lists both scopes');
await Promise.all([ann.waitForNavigation(), ann.click('button[value=allow]')]);
const back = await redirected;
check(back.pathname === '/done', 'the game\'s redirect is reached');
check(back.searchParams.get('state') === 's-123', 'the state comes back');
check((back.searchParams.get('code') || '').length === 43, 'a code comes back');

await browser.close();
game.close();
console.log('browser checks passed');
