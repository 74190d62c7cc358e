// The page's figures, printed, asserting nothing (scripts/benchmark.sh runs
// it through with-device-grant.sh), from loads that alternate: the time from
// navigation to the fields and buttons being usable against an empty page;
// the time to the granted controller being bound against a page that only
// asks for the granted devices, and one that also opens the first; and the
// time from a press of the read button to the fields showing the answer.
import fs from "node:fs";
import path from "node:path";
import { Session, build, grantDevices, startServer } from "./browser_session.mjs";

const runs = Number(process.env.BRINDEX_WEB_BENCH_RUNS ?? 25);
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;

// What any page that binds a granted device waits for: the browser's list
// of them, and the open of the one it binds.
const listing = "<!DOCTYPE html><html lang=\"en\"><title>devices</title><script>" +
  "navigator.hid.getDevices().then(async ([device]) => { performance.mark(\"listed\"); " +
  "await device.open(); performance.mark(\"opened\"); });</script></html>";
const { server, origin } = await startServer({ "/devices.html": listing });
grantDevices([origin]);
const session = await Session.start();
try {
  await session.plug();
  const page = session.page;
  // In the page's own clock, from the start of the navigation: the empty
  // page's load event; the page's usable mark (the fields and buttons work)
  // and its ready mark (the controller bound, lamp and photo-sensor controls
  // set); the listing page's answer from the browser and its open.
  const empty = async () => {
    await page.goto(`${origin}/empty.html`, { waitUntil: "load" });
    return page.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventEnd);
  };
  const brindex = async () => {
    await page.goto(`${origin}/brindex.html`, { waitUntil: "load" });
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    return page.evaluate(() => ({
      usable: performance.getEntriesByName("brindex-usable", "mark")[0].startTime,
      bound: performance.getEntriesByName("brindex-ready", "mark")[0].startTime,
      lamp: document.getElementById("Device_status_LED").classList.contains("on"),
    }));
  };
  const listed = async () => {
    await page.goto(`${origin}/devices.html`, { waitUntil: "load" });
    await page.waitForFunction(() => performance.getEntriesByName("opened", "mark").length > 0);
    return page.evaluate(() => ["listed", "opened"].map((name) => performance.getEntriesByName(name, "mark")[0].startTime));
  };
  // The file cache and the compiled wasm warm for all three.
  await empty();
  await brindex();
  await listed();
  const times = { empty: [], usable: [], bound: [], listed: [], opened: [] };
  for (let i = 0; i < runs; ++i) {
    times.empty.push(await empty());
    const loaded = await brindex();
    if (!loaded.lamp) throw new Error("the page did not bind the controller");
    times.usable.push(loaded.usable);
    times.bound.push(loaded.bound);
    const [list, open] = await listed();
    times.listed.push(list);
    times.opened.push(open);
  }
  await brindex();  // the read below runs on the page
  const [e, u, b, l, o] = ["empty", "usable", "bound", "listed", "opened"].map((name) => median(times[name]));
  const more = (value) => `${value >= 0 ? "+" : ""}${ms(value)}`;
  console.log(`navigation to usable (fields and buttons), median of ${runs} alternating: page ${ms(u)}, ` +
    `empty page ${ms(e)}, ratio ${(u / e).toFixed(2)}`);
  console.log(`navigation to the controller bound, median of ${runs} alternating: page ${ms(b)}; ` +
    `a page that only lists the granted devices ${ms(l)} (${more(b - l)}); ` +
    `one that lists them and opens the first ${ms(o)} (${more(b - o)})`);

  // The controller answers as soon as the request has arrived.
  const answer = Buffer.from("00b1042c01341256306000d901fa00350807e703" + "00".repeat(44), "hex");
  const latencies = [];
  for (let i = 0; i < runs; ++i) {
    await page.evaluate(async () => {
      const [device] = (await navigator.hid.getDevices()).filter((d) => d.opened);
      window.pressed = 0;
      window.shown = 0;
      document.getElementById("LEDs_all").value = "1";
      document.getElementById("Read_btn").addEventListener("click", () => { window.pressed = performance.now(); },
        { capture: true, once: true });
      // After the page's own listener: the fields have been set.
      device.addEventListener("inputreport", () => { window.shown = performance.now(); }, { once: true });
    });
    await page.click("#Read_btn");
    await session.written(65, 5000);
    await session.inject(answer);
    await page.waitForFunction(() => window.shown > 0);
    latencies.push(await page.evaluate(() => window.shown - window.pressed));
  }
  console.log(`read pressed to fields shown, median of ${runs}: ${ms(median(latencies))} ` +
    `(the request relayed to the simulated controller, which answers at once)`);
} finally {
  await session.close();
  server.close();
}
const html = fs.statSync(path.join(build, "brindex.html")).size;
const wasm = fs.statSync(path.join(build, "wasm/brindex-protocol.wasm")).size;
console.log(`brindex.html ${html} bytes (${(html / 1024).toFixed(1)} KiB); its wasm ${wasm} bytes before inlining`);
