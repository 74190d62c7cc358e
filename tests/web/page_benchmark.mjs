// The page's figures, printed, asserting nothing (scripts/benchmark.sh runs
// it through with-device-grant.sh): the time from navigation to the page
// being ready against an empty page, alternating, and the time from a press
// of the read button to the fields showing the answer.
import fs from "node:fs";
import path from "node:path";
import { Session, build, grantDevices, startServer } from "./browser_session.mjs";

const runs = Number(process.env.BRINDEX_WEB_BENCH_RUNS ?? 15);
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;

const { server, origin } = await startServer();
grantDevices([origin]);
const session = await Session.start();
try {
  await session.plug();
  const page = session.page;
  // In the page's own clock, from the start of the navigation: the empty
  // page's load event, and the later of the page's load event and its ready mark.
  const empty = async () => {
    await page.goto(`${origin}/empty.html`, { waitUntil: "load" });
    return page.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventEnd);
  };
  const ready = async () => {
    await page.goto(`${origin}/brindex.html`, { waitUntil: "load" });
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    return page.evaluate(() => Math.max(performance.getEntriesByType("navigation")[0].loadEventEnd,
      performance.getEntriesByName("brindex-ready", "mark")[0].startTime));
  };
  await empty();
  await ready();  // the file cache and the compiled wasm warm for both
  const times = { empty: [], page: [] };
  for (let i = 0; i < runs; ++i) {
    times.empty.push(await empty());
    times.page.push(await ready());
  }
  const [e, p] = [median(times.empty), median(times.page)];
  console.log(`navigation to ready, median of ${runs} alternating: page ${ms(p)}, empty page ${ms(e)}, ` +
    `ratio ${(p / e).toFixed(2)}`);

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
