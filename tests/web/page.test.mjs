// The page in headless chromium, over WebHID, beside controllers simulated
// with umockdev; run through tests/web/run-stage.sh, which grants the devices
// by policy in a private mount namespace.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Session, build, grantDevices, startServer } from "./browser_session.mjs";

// A case that hangs fails alone, within the bound that the stage gives the
// whole run (the option, unlike --test-timeout, is known to node 18 too).
const caseLimit = { timeout: 240000 };

let server;
let origin;
let asked;
before(async () => {
  ({ server, origin, asked } = await startServer());
  grantDevices([origin, "file://"]);
});
after(() => server.close());

const kFields = ["LEDs_all", "Idle_LEDs", "ON_time", "Delay_time", "Sensor_time", "Photo_time"];
const hex = (bytes) => Buffer.from(bytes).toString("hex");
const readRequest = "0072" + "00".repeat(63);

// A session with the page loaded, ready and, when a controller was plugged,
// bound to it; or, with `until: "usable"`, as soon as its fields work.
async function withPage(plugged, body, { url = `${origin}/brindex.html`, beforeLoad, chromiumFlags, until = "ready" } = {}) {
  const session = await Session.start({ chromiumFlags });
  try {
    for (const product of plugged) await session.plug(product);
    if (beforeLoad) await beforeLoad(session.page);
    await session.load(url, asked);
    await session.page.waitForFunction((state) => document.documentElement.dataset[state] === "true"
      || !document.getElementById("problem").hidden, {}, until);
    await body(session, session.page);
  } finally {
    await session.close();
  }
}

// What the page shows: every field's text, the slider, swatches and lamp.
function shown(page) {
  return page.evaluate((fields) => {
    const byId = (id) => document.getElementById(id);
    const result = {};
    for (const id of fields) result[id] = byId(id).value.replace(",", ".");
    result.PhotoLevel = byId("PhotoLevel").value;
    result.sliderEnabled = !byId("PhotoLevel").disabled;
    result.photoLabelGreyed = byId("PhotoLabel").classList.contains("disabled");
    result.MainColor = getComputedStyle(byId("MainColor")).backgroundColor;
    result.IdleColor = getComputedStyle(byId("IdleColor")).backgroundColor;
    result.lamp = byId("Device_status_LED").classList.contains("on");
    result.status = byId("Device_status").textContent;
    result.problem = byId("problem").hidden ? "" : byId("problem").textContent;
    return result;
  }, kFields);
}

const lampIs = (page, on) => page.waitForFunction(
  (want) => document.getElementById("Device_status_LED").classList.contains("on") === want, {}, on);

// How often each colour occurs in the element's box on the screen, as
// "r,g,b" -> count: the picture is decoded in a blank page of the same browser.
async function pixelsOf(session, page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  const picture = await page.screenshot({ clip: box, encoding: "base64" });
  const viewer = await session.browser.newPage();
  try {
    return await viewer.evaluate(async (data) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = Object.assign(document.createElement("canvas"), { width: image.width, height: image.height });
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const bytes = context.getImageData(0, 0, image.width, image.height).data;
      const counts = {};
      for (let i = 0; i < bytes.length; i += 4) {
        const key = `${bytes[i]},${bytes[i + 1]},${bytes[i + 2]}`;
        counts[key] = (counts[key] ?? 0) + 1;
      }
      return counts;
    }, picture);
  } finally {
    await viewer.close();
  }
}

const rgbKey = (css) => css.match(/\d+/g).slice(0, 3).join(",");
// The pixels within a small distance of the colour: edges are smoothed.
const near = (counts, key) => {
  const want = key.split(",").map(Number);
  return Object.entries(counts).filter(([colour]) =>
    colour.split(",").every((c, i) => Math.abs(Number(c) - want[i]) <= 48)).reduce((sum, [, n]) => sum + n, 0);
};
const mostOf = (counts) => Object.entries(counts).sort((a, b) => b[1] - a[1])[0][0];

async function typeInto(page, id, text) {
  await page.click(`#${id}`, { clickCount: 3 });
  await page.keyboard.type(text);
}

// An answer in which every setting differs from the start values: 1201 LEDs,
// 300 in standby, colours (0x12, 0x34, 0x56) and (0x60, 0x30, 0), 473 long
// ticks, 250 ticks, sensor byte 53, 1800 s, sensitivity 999.
const answer = Uint8Array.from([0x00, 0xb1, 0x04, 0x2c, 0x01, 0x34, 0x12, 0x56, 0x30, 0x60, 0x00, 0xd9, 0x01,
  0xfa, 0x00, 0x35, 0x08, 0x07, 0xe7, 0x03, ...new Array(44).fill(0)]);
const answerShown = {
  LEDs_all: "1201", Idle_LEDs: "300", ON_time: "20", Delay_time: "10", Sensor_time: "2.12", Photo_time: "1800",
  PhotoLevel: "999", MainColor: "rgb(53, 154, 254)", IdleColor: "rgb(255, 127, 0)",
};

test("read: one request, byte for byte, and the answer in every field; a write sends it back", caseLimit, async () => {
  await withPage(["Tamvero 3.1"], async (session, page) => {
    await lampIs(page, true);
    const start = await shown(page);
    assert.deepEqual(
      [start.LEDs_all, start.Idle_LEDs, start.ON_time, start.Delay_time, start.Sensor_time, start.Photo_time,
        start.PhotoLevel, start.MainColor, start.IdleColor],
      ["1", "3", "20", "15", "0.10", "10", "100", "rgb(255, 255, 255)", "rgb(240, 128, 0)"]);
    assert.equal(start.sliderEnabled, true);
    assert.equal(start.status, "подключено");

    await page.click("#Read_btn");
    assert.equal(await session.written(65, 30000), readRequest);
    assert.equal(await session.written(1, 300), "-", "more than one request");

    await session.inject(answer);
    await page.waitForFunction(() => document.getElementById("PhotoLevel").value === "999");
    const read = await shown(page);
    for (const [field, text] of Object.entries(answerShown)) assert.equal(read[field], text, field);
    await page.screenshot({ path: path.join(build, "screenshot-web.png"), fullPage: true });

    // Every value read goes back unchanged, the sensor byte 53 included.
    await page.click("#Write_btn");
    assert.equal(await session.written(65, 30000), "0077" + hex(answer.subarray(1, 20)) + "00".repeat(44));
  });
});

test("write: the start values byte for byte; edits within the fields' ranges, the sensor time and a long strip", caseLimit, async () => {
  await withPage(["Tamvero 3.1"], async (session, page) => {
    await lampIs(page, true);
    await page.click("#Write_btn");
    assert.equal(await session.written(65, 30000),
      "0077" + "0100" + "0300" + "ffffff" + "303000" + "f401" + "7701" + "02" + "0a00" + "6400" + "00".repeat(44));

    await typeInto(page, "LEDs_all", "20000");
    assert.equal((await shown(page)).LEDs_all, "10000", "limited at once");
    await typeInto(page, "LEDs_all", "1201");
    // A full stop as separator, though the browser's is a comma; the letter is refused.
    await typeInto(page, "Sensor_time", "2.1x2");
    assert.equal(await page.$eval("#Sensor_time", (field) => field.value), "2,12");
    await page.keyboard.press("ArrowUp");
    assert.equal((await shown(page)).Sensor_time, "2.22");
    await page.keyboard.press("ArrowDown");
    await typeInto(page, "Delay_time", "0");
    await page.keyboard.press("Tab");  // leaving the field shows it in its range
    assert.equal((await shown(page)).Delay_time, "1");
    await page.focus("#Idle_LEDs");
    for (let i = 0; i < 4; ++i) await page.keyboard.press("ArrowDown");
    assert.equal((await shown(page)).Idle_LEDs, "0");

    await page.click("#Write_btn");
    const report = await session.written(65, 30000);
    // 1201 LEDs: 20 s is 473 long ticks; 2.12 s is 53 ticks, as the controller reads them back.
    assert.equal(report, "0077" + "b104" + "0000" + "ffffff" + "303000" + "d901" + "1900" + "35" + "0a00" + "6400" +
      "00".repeat(44));
  });
});

test("a short answer and a foreign device's report change nothing", caseLimit, async () => {
  await withPage(["Tamvero 3.1", "Stair Light 2"], async (session, page) => {
    await lampIs(page, true);
    // The test listens on both devices itself, so that it knows when each
    // report has reached the page.
    await page.evaluate(async () => {
      window.seen = [];
      for (const device of await navigator.hid.getDevices()) {
        if (!device.opened) await device.open();
        device.addEventListener("inputreport", (e) => window.seen.push(`${device.productName}:${e.data.byteLength}`));
      }
    });
    const before = await shown(page);
    await session.inject(answer);  // from the device plugged last: the foreign one
    await page.waitForFunction(() => window.seen.includes("Stair Light 2:64"));
    await session.unplug();
    await session.inject(answer.subarray(0, 31));
    await page.waitForFunction(() => window.seen.includes("Tamvero 3.1:31"));
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
    assert.deepEqual(await shown(page), before);

    await session.inject(answer);
    await page.waitForFunction(() => document.getElementById("PhotoLevel").value === "999");
    assert.equal((await shown(page)).LEDs_all, "1201");
  });
});

test("a device that is not the controller is never written to", caseLimit, async () => {
  await withPage(["Stair Light 2"], async (session, page) => {
    assert.equal((await shown(page)).lamp, false);
    await page.click("#Read_btn");
    await page.click("#Write_btn");
    assert.equal(await session.written(1, 500), "-");
    await session.plug();
    await lampIs(page, true);
    await page.click("#Read_btn");
    assert.equal(await session.written(65, 30000), readRequest);
    await session.unplug();
    await lampIs(page, false);
    await page.click("#Write_btn");
    assert.equal(await session.written(1, 500), "-", "the foreign device got bytes");
  });
});

test("plug and unplug: the lamp, the photo-sensor controls, and a second plug", caseLimit, async () => {
  await withPage([], async (session, page) => {
    let state = await shown(page);
    assert.deepEqual([state.lamp, state.status, state.sliderEnabled, state.photoLabelGreyed],
      [false, "не подключено", false, true]);
    await session.plug();
    await lampIs(page, true);
    state = await shown(page);
    assert.deepEqual([state.status, state.sliderEnabled, state.photoLabelGreyed], ["подключено", true, false]);
    await session.unplug();
    await lampIs(page, false);
    state = await shown(page);
    assert.deepEqual([state.status, state.sliderEnabled, state.photoLabelGreyed], ["не подключено", false, true]);
    await session.plug();
    await lampIs(page, true);
    await page.click("#Read_btn");
    assert.equal(await session.written(65, 30000), readRequest);
  });
});

test("a controller that cannot be opened: the lamp stays off and says why until it goes; the next one is bound", caseLimit, async () => {
  await withPage([], async (session, page) => {
    const statusIs = (text) => page.waitForFunction(
      (want) => document.getElementById("Device_status").textContent === want, {}, text);
    // The browser's own sentence ends with a full stop already.
    const failed = "не подключено. Контроллер подключён, но открыть его не удалось: Failed to open the device.";
    await session.command("plug-unopenable");
    await statusIs(failed);
    assert.equal((await shown(page)).lamp, false);
    await session.unplug();
    await statusIs("не подключено");
    await session.command("plug-unopenable");
    await statusIs(failed);
    await session.plug();
    await lampIs(page, true);
    assert.equal((await shown(page)).status, "подключено");
    await page.click("#Read_btn");
    assert.equal(await session.written(65, 30000), readRequest);
  });
});

test("a controller that bounces as it goes in, 0 to 5 ms: the page ends unbound, and the next one is bound", caseLimit, async () => {
  await withPage([], async (session, page) => {
    // Counted by the test, after the page's own listeners have run.
    await page.evaluate(() => {
      window.plugEvents = { connect: 0, disconnect: 0 };
      for (const type of ["connect", "disconnect"]) {
        navigator.hid.addEventListener(type, () => { window.plugEvents[type] += 1; });
      }
    });
    const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    // A wait that runs out says what the page showed and which events came.
    const settled = async (what, waiting) => {
      try {
        await waiting;
      } catch (error) {
        const seen = await page.evaluate(() => window.plugEvents);
        throw new Error(`${what}: ${error.message}; ${JSON.stringify({ ...(await shown(page)), ...seen })}`);
      }
    };
    for (const gap of [0, 1, 2, 5]) {
      for (let i = 0; i < 40; ++i) {
        await session.command(`bounce ${gap}`);
        // Paced, so that the browser's queue of device events never fills
        // (the simulated bus aborts when it does).
        await settled(`${gap} ms, pair ${i}: events`,
          page.waitForFunction(() => window.plugEvents.connect === window.plugEvents.disconnect));
        await pause(10);
      }
      await settled(`${gap} ms: the lamp after the bounces`, lampIs(page, false));
      let state = await shown(page);
      assert.deepEqual([state.status, state.sliderEnabled, state.problem], ["не подключено", false, ""], `${gap} ms`);
      // Bound to the controller plugged next, not to one that bounced.
      await session.plug();
      await settled(`${gap} ms: the lamp for the controller plugged next`, lampIs(page, true));
      state = await shown(page);
      assert.deepEqual([state.status, state.sliderEnabled], ["подключено", true], `${gap} ms`);
      await page.click("#Read_btn");
      assert.equal(await session.written(65, 30000), readRequest, `${gap} ms: the read did not reach the controller`);
      await session.unplug();
      await lampIs(page, false);
    }
  });
});

test("the fields work before the browser has listed the granted devices; the lamp follows the list", caseLimit, async () => {
  await withPage(["Tamvero 3.1"], async (session, page) => {
    let state = await shown(page);
    assert.deepEqual([state.lamp, state.sliderEnabled, state.problem], [false, false, ""]);
    await typeInto(page, "LEDs_all", "1201");
    await page.keyboard.press("ArrowUp");
    assert.equal((await shown(page)).LEDs_all, "1202");
    await page.evaluate(() => window.listDevices());
    await lampIs(page, true);
    state = await shown(page);
    assert.deepEqual([state.status, state.sliderEnabled, state.LEDs_all], ["подключено", true, "1202"]);
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    await page.click("#Read_btn");
    assert.equal(await session.written(65, 30000), readRequest);
  }, {
    until: "usable",
    // The browser's answer is held until the test lets it through.
    beforeLoad: (page) => page.evaluateOnNewDocument(() => {
      const list = HID.prototype.getDevices;
      HID.prototype.getDevices = function () {
        const listed = list.call(this);
        return new Promise((resolve) => { window.listDevices = () => resolve(listed); });
      };
    }),
  });
});

test("a controller without a photo sensor leaves the slider disabled", caseLimit, async () => {
  await withPage(["Tamvero 3"], async (session, page) => {
    await lampIs(page, true);
    const state = await shown(page);
    assert.deepEqual([state.sliderEnabled, state.photoLabelGreyed], [false, true]);
    // The answer's sensitivity still goes into the slider.
    await session.inject(answer);
    await page.waitForFunction(() => document.getElementById("PhotoLevel").value === "999");
  });
});

test("forced colours: the swatches and the lamp keep their colours inside a frame of the theme's; the disabled slider is grey", caseLimit, async () => {
  await withPage(["Tamvero 3"], async (session, page) => {
    await lampIs(page, true);
    await session.inject(answer);
    await page.waitForFunction(() => document.getElementById("PhotoLevel").value === "999");
    const theme = await page.evaluate(() => {
      const probe = document.body.appendChild(document.createElement("span"));
      const colours = { forced: matchMedia("(forced-colors: active)").matches };
      for (const name of ["CanvasText", "GrayText"]) {
        probe.style.color = name;
        colours[name] = getComputedStyle(probe).color;
      }
      probe.remove();
      return colours;
    });
    assert.equal(theme.forced, true, "chromium is not in forced colours");
    const frame = rgbKey(theme.CanvasText);
    const grey = rgbKey(theme.GrayText);

    const state = await shown(page);
    assert.deepEqual([state.MainColor, state.IdleColor], [answerShown.MainColor, answerShown.IdleColor]);
    for (const [selector, fill] of [["#MainColor", answerShown.MainColor], ["#IdleColor", answerShown.IdleColor],
      ["#Device_status_LED", "rgb(0, 255, 0)"]]) {
      const pixels = await pixelsOf(session, page, selector);
      assert.equal(mostOf(pixels), rgbKey(fill), `${selector} is not filled with its colour`);
      // The frame: the theme's text colour, which stands out from its background.
      assert.ok(near(pixels, frame) > 20, `${selector} has no frame in ${theme.CanvasText}`);
    }

    // Disabled: the label and the slider are drawn in the theme's grey, not its text colour.
    assert.equal(await page.$eval("#PhotoLabel", (label) => getComputedStyle(label).color), theme.GrayText);
    const slider = await pixelsOf(session, page, "#PhotoLevel");
    assert.ok(near(slider, grey) > 20 && !slider[frame], "the disabled slider is not grey");
    await page.screenshot({ path: path.join(build, "screenshot-web-forced-colours.png"), fullPage: true });
  }, { chromiumFlags: ["--force-high-contrast"] });
});

test("a phone's width and a wide window: the lamp's line keeps «— не подключено» whole, and «Подключить» beside it", caseLimit, async () => {
  await withPage([], async (session, page) => {
    const layout = () => page.evaluate(() => {
      const byId = (id) => document.getElementById(id);
      // The tops of the lines that the label's last word and the state's text are on.
      const lineTops = (node, from, to) => {
        const range = document.createRange();
        range.setStart(node, from);
        range.setEnd(node, to);
        return [...new Set([...range.getClientRects()].map((rect) => Math.round(rect.top)))];
      };
      const label = byId("Label8").firstChild;
      const state = document.createTreeWalker(byId("Device_status"), NodeFilter.SHOW_TEXT).nextNode();
      const lastWord = label.data.trimEnd().lastIndexOf(" ") + 1;
      const lamp = byId("Device_status_LED").getBoundingClientRect();
      const button = byId("Connect_btn").getBoundingClientRect();
      return {
        labelEnd: lineTops(label, lastWord, label.data.trimEnd().length),
        state: lineTops(state, 0, state.data.length),
        buttonBesideLamp: button.top < lamp.bottom && lamp.top < button.bottom,
        overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      };
    });
    for (const width of [360, 1280]) {
      await page.setViewport({ width, height: 800 });
      const measured = await layout();
      // The dash between them: on the line of the word before it and of the words after.
      assert.equal(measured.state.length, 1, `${width} px: «не подключено» is broken`);
      assert.deepEqual(measured.labelEnd, measured.state, `${width} px: a line begins with the dash`);
      assert.equal(measured.overflow, 0, `${width} px: the page is wider than the screen`);
      if (width === 1280) assert.ok(measured.buttonBesideLamp, "1280 px: «Подключить» is on a line of its own");
    }
  });
});

test("a browser without WebHID gets the sentence that says so, and sends nothing", caseLimit, async () => {
  await withPage(["Tamvero 3.1"], async (session, page) => {
    const state = await shown(page);
    assert.match(state.problem, /^В этом браузере нет WebHID.*Chrome, Edge, Opera/);
    assert.equal(await page.$eval("#Read_btn", (b) => b.disabled), true);
    assert.equal(state.lamp, false);
  }, { beforeLoad: (page) => page.evaluateOnNewDocument(() => { delete Navigator.prototype.hid; }) });
});

test("the page works from its file, as one self-contained file", caseLimit, async () => {
  await withPage(["Tamvero 3.1"], async (session, page) => {
    await lampIs(page, true);
    await page.click("#Read_btn");
    assert.equal(await session.written(65, 30000), readRequest);
  }, { url: `file://${path.join(build, "brindex.html")}` });
});

test("a colour chosen is written, the picker opens with the value, and nothing is stored", caseLimit, async () => {
  await withPage(["Tamvero 3.1"], async (session, page) => {
    await lampIs(page, true);
    // The standby swatch shows (240, 128, 0) but holds (48, 48, 0).
    await page.evaluate(() => { HTMLInputElement.prototype.click = function () { window.pickerOpened = this.value; }; });
    await page.click("#IdleColor");
    assert.equal(await page.evaluate(() => window.pickerOpened), "#303000");
    await page.$eval("#ColorDialog", (picker) => {
      picker.value = "#804000";
      picker.dispatchEvent(new Event("change"));
    });
    assert.equal((await shown(page)).IdleColor, "rgb(255, 127, 0)");
    await page.click("#MainColor");
    assert.equal(await page.evaluate(() => window.pickerOpened), "#ffffff");  // cancelled: no change
    await page.click("#Write_btn");
    assert.equal((await session.written(65, 30000)).slice(12, 24), "ffffff" + "408000");

    const stored = await page.evaluate(async () => ({
      cookie: document.cookie,
      local: localStorage.length,
      session: sessionStorage.length,
      databases: (await indexedDB.databases()).length,
      workers: (await navigator.serviceWorker.getRegistrations()).length,
      caches: (await caches.keys()).length,
    }));
    assert.deepEqual(stored, { cookie: "", local: 0, session: 0, databases: 0, workers: 0, caches: 0 });
  });
});

test("keyboard and screen reader: the window's tab order, and axe finds no violation", caseLimit, async () => {
  const axe = fs.readFileSync(new URL("./node_modules/axe-core/axe.min.js", import.meta.url), "utf8");
  await withPage([], async (session, page) => {
    const tabOrder = async () => page.evaluate(() => {
      const order = [];
      document.getElementById("LEDs_all").focus();
      return order;
    }).then(async () => {
      const ids = [await page.evaluate(() => document.activeElement.id)];
      for (let i = 0; i < 11; ++i) {
        await page.keyboard.press("Tab");
        ids.push(await page.evaluate(() => document.activeElement.id));
      }
      return ids;
    });
    const audit = async () => {
      await page.evaluate(axe);
      const result = await page.evaluate(() => axe.run(document));
      return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
    };
    const withoutSlider = ["LEDs_all", "Idle_LEDs", "ON_time", "Delay_time", "Sensor_time", "Read_btn", "Write_btn",
      "Photo_time", "MainColor", "IdleColor", "Connect_btn"];
    assert.deepEqual((await tabOrder()).slice(0, withoutSlider.length), withoutSlider);
    assert.deepEqual(await audit(), []);
    await session.plug();
    await lampIs(page, true);
    const withSlider = [...withoutSlider.slice(0, 8), "PhotoLevel", ...withoutSlider.slice(8)];
    assert.deepEqual(await tabOrder(), withSlider);
    assert.deepEqual(await audit(), []);
    // The slider steps by 20 from the keyboard and keeps what it is given.
    await page.focus("#PhotoLevel");
    await page.keyboard.press("ArrowRight");
    assert.equal((await shown(page)).PhotoLevel, "120");
  }, { beforeLoad: (page) => page.setBypassCSP(true) });
});
