// The page against the window's design, in headless chromium: its texts are
// the design's, which the window's are too (tests/app/main_window_test.cpp),
// the page's own sources restate none of them, and its fields take the same
// keystrokes as the window's (tests/support/field_typing_cases.json, which
// tests/app/field_typing_test.cpp types into the window).
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Session, build, startServer } from "./browser_session.mjs";

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const design = JSON.parse(fs.readFileSync(path.join(build, "wasm/design.json"), "utf8"));
const typing = JSON.parse(fs.readFileSync(path.join(root, "tests/support/field_typing_cases.json"), "utf8")).cases;

// A case that hangs fails alone (node 18 knows this option, not --test-timeout).
const caseLimit = { timeout: 240000 };

let server;
let origin;
let asked;
before(async () => { ({ server, origin, asked } = await startServer()); });
after(() => server.close());

async function withPage(body) {
  const session = await Session.start();
  try {
    await session.load(`${origin}/brindex.html`, asked);
    await session.page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    await body(session.page);
  } finally {
    await session.close();
  }
}

// The texts of the design, where a text has places for values: the parts
// between them.
function designTexts() {
  const texts = [design.title, design.lampLabel.text, design.lampOn, design.lampOff,
    ...design.controls.map((control) => control.label.trim()), ...design.buttons.map((button) => button.text),
    ...design.openFailure.split(/%\d/), ...design.colourDescription.split(/%\d/)];
  return texts.filter((text) => text.trim().length > 2);
}

test("the page's sources state none of the window's texts, controls or fills", caseLimit, () => {
  const names = [...design.controls.flatMap((control) => [control.name, control.labelName])];
  const fills = design.controls.filter((control) => control.kind === "swatch")
    .map((control) => control.designedFill.toString(16).padStart(6, "0"));
  // The style may address a control, and its comments quote what it keeps
  // whole; the markup and the scripts take them from the design.
  for (const file of ["page.html", "page.js", "conversion.js"]) {
    const source = fs.readFileSync(path.join(root, "web", file), "utf8");
    for (const text of designTexts()) assert.ok(!source.includes(text), `web/${file} states "${text}"`);
    for (const name of names) assert.ok(!new RegExp(`\\b${name}\\b`).test(source), `web/${file} names ${name}`);
    for (const fill of fills) assert.ok(!source.toLowerCase().includes(fill), `web/${file} states the fill ${fill}`);
  }
});

test("the page shows the window's texts, in the window's tab order", caseLimit, async () => {
  await withPage(async (page) => {
    const shown = await page.evaluate((names) => {
      const text = (id) => document.getElementById(id).textContent;
      const labelOf = (id) => document.querySelector(`label[for="${id}"]`)?.textContent
        ?? document.getElementById(document.getElementById(id).getAttribute("aria-labelledby")).textContent;
      return {
        title: document.title,
        heading: document.querySelector("h1").textContent,
        labels: names.controls.map(labelOf),
        buttons: names.buttons.map(text),
        lampLabel: text(names.lampLabel),
        status: text("Device_status"),
        idleFill: text("IdleColor_fill"),
        order: [...document.querySelectorAll("input:not([type=color]), button")].map((element) => element.id),
      };
    }, { controls: design.controls.map((c) => c.name), buttons: design.buttons.map((b) => b.name),
      lampLabel: design.lampLabel.name });
    assert.equal(shown.title, design.title);
    assert.equal(shown.heading, design.title);
    assert.deepEqual(shown.labels, design.controls.map((control) => control.label));
    assert.deepEqual(shown.buttons, design.buttons.map((button) => button.text));
    assert.equal(shown.lampLabel, design.lampLabel.text);
    assert.equal(shown.status, design.lampOff);
    // The standby swatch's designed fill, (240, 128, 0), before any read.
    const idle = design.controls.find((control) => control.kind === "swatch" && control.designedFill !== 0xffffff);
    const [red, green, blue] = [idle.designedFill & 0xff, (idle.designedFill >> 8) & 0xff, idle.designedFill >> 16];
    const hex = `#${[red, green, blue].map((c) => c.toString(16).padStart(2, "0")).join("").toUpperCase()}`;
    assert.equal(shown.idleFill, design.colourDescription.replace("%1", red).replace("%2", green)
      .replace("%3", blue).replace("%4", hex));
    assert.deepEqual(shown.order.filter((id) => design.tabOrder.includes(id)), design.tabOrder);
  });
});

test("the page's fields take the window's keystrokes", caseLimit, async () => {
  await withPage(async (page) => {
    const text = (id) => page.$eval(`#${id}`, (field) => field.value);
    const local = (value) => value.replace(",", ".");
    const failures = [];
    for (const c of typing) {
      await page.click(`#${c.field}`, { clickCount: 3 });
      await page.keyboard.type(c.start);
      await page.$eval(`#${c.field}`, (field, select) => {
        if (select === "all") field.select();
        else if (select === "end") field.setSelectionRange(field.value.length, field.value.length);
        else field.setSelectionRange(select[0], select[1]);
      }, c.select);
      await page.keyboard.type(c.typed);
      const shown = local(await text(c.field));
      await page.$eval(`#${c.field}`, (field) => field.blur());
      const left = local(await text(c.field));
      if (shown !== c.shown || left !== c.left) {
        failures.push(`${c.field} ${JSON.stringify(c.start)} ${JSON.stringify(c.select)} ${JSON.stringify(c.typed)}: ` +
          `shown ${JSON.stringify(shown)} (want ${JSON.stringify(c.shown)}), ` +
          `left ${JSON.stringify(left)} (want ${JSON.stringify(c.left)})`);
      }
    }
    assert.deepEqual(failures, []);
  });
});

test("the page's policy allows no base URL and no form submission", caseLimit, async () => {
  await withPage(async (page) => {
    await page.evaluate(() => {
      window.violated = [];
      document.addEventListener("securitypolicyviolation", (event) => window.violated.push(event.effectiveDirective));
      const base = document.createElement("base");
      base.href = "https://example.invalid/";
      document.head.append(base);
      document.getElementById("settings").requestSubmit();
    });
    // The browser reports each refusal in a task of its own.
    await page.waitForFunction(() => window.violated.length >= 2);
    assert.deepEqual(await page.evaluate(() => window.violated.sort()), ["base-uri", "form-action"]);
    assert.equal(await page.evaluate(() => document.baseURI === location.href), true);
  });
});
