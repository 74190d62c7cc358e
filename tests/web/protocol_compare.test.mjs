// The page's conversion module (WebAssembly, through the page's own wrapper)
// against the same exports built natively, over millions of inputs in one
// run; and a few reports whose bytes are known, which the wrapper must give.
//   BRINDEX_WEB_BUILD=build-web node --test tests/web/protocol_compare.test.mjs
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";

// A case that hangs fails alone, within the bound that the stage gives the
// whole run (the option, unlike --test-timeout, is known to node 18 too).
const caseLimit = { timeout: 600000 };

const require = createRequire(import.meta.url);
const build = path.resolve(process.env.BRINDEX_WEB_BUILD ?? "build-web");
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const reference = path.join(build, "native/tests/brindex_protocol_reference");
const factory = require(path.join(build, "wasm/brindex-protocol.js"));
const BrindexConversion = require(path.join(root, "web/conversion.js"));
const conversion = BrindexConversion(
  await factory({ wasmBinary: fs.readFileSync(path.join(build, "wasm/brindex-protocol.wasm")) }));

// A small, seeded generator, so that a failure can be run again.
const seed = Number(process.env.BRINDEX_COMPARE_SEED ?? Date.now() % 0x7fffffff);
let state = seed || 1;
function random32() {
  state ^= state << 13; state >>>= 0;
  state ^= state >>> 17;
  state ^= state << 5; state >>>= 0;
  return state;
}
const below = (n) => random32() % n;
const pick = (list) => list[below(list.length)];

// Runs `input` through the native reference and returns what it wrote.
function runReference(input) {
  return new Promise((resolve, reject) => {
    const child = spawn(reference, [], { stdio: ["pipe", "pipe", "inherit"] });
    const chunks = [];
    child.stdout.on("data", (chunk) => chunks.push(chunk));
    child.on("error", reject);
    child.on("close", (code) => (code === 0 ? resolve(Buffer.concat(chunks)) : reject(new Error(`reference exited ${code}`))));
    child.stdin.end(input);
  });
}

// Writes little-endian words and bytes into a growing buffer.
class Writer {
  constructor(size) { this.buffer = Buffer.alloc(size); this.at = 0; }
  ensure(extra) {
    if (this.at + extra <= this.buffer.length) return;
    const larger = Buffer.alloc(Math.max(this.buffer.length * 2, this.at + extra));
    this.buffer.copy(larger, 0, 0, this.at);
    this.buffer = larger;
  }
  tag(letter) { this.ensure(1); this.buffer[this.at++] = letter.charCodeAt(0); }
  word(value) { this.ensure(4); this.buffer.writeUInt32LE(value >>> 0, this.at); this.at += 4; }
  bytes(list) { this.ensure(list.length); for (const b of list) this.buffer[this.at++] = b; }
  result() { return this.buffer.subarray(0, this.at); }
}

// Compares two outputs of `size` bytes per case and names the first case apart.
function assertSame(actual, expected, size, describe) {
  assert.equal(actual.length, expected.length, "output lengths differ");
  const differ = actual.compare(expected);
  if (differ === 0) return;
  for (let at = 0; at < actual.length; ++at) {
    if (actual[at] !== expected[at]) {
      const index = Math.floor(at / size);
      assert.fail(`case ${index} differs (seed ${seed}): ${describe(index)}\n` +
        `  wasm   ${actual.subarray(index * size, (index + 1) * size).toString("hex")}\n` +
        `  native ${expected.subarray(index * size, (index + 1) * size).toString("hex")}`);
    }
  }
}

const kCases = Number(process.env.BRINDEX_COMPARE_CASES ?? 1_000_000);
const settingsCount = conversion.settings.length;

test("the settings table is the native one", caseLimit, async () => {
  const input = new Writer(1);
  input.tag("T");
  const wasm = new Writer(4 + settingsCount * 20);
  wasm.word(settingsCount);
  for (const s of conversion.settings) {
    for (const v of [["whole", "hundredths", "colour"].indexOf(s.unit), s.min, s.max, s.step, s.initial]) wasm.word(v);
  }
  assertSame(wasm.result(), await runReference(input.result()), wasm.at, () => "table");
});

test("write reports are the native ones, byte for byte", caseLimit, async () => {
  // Each setting's edges and the long-strip boundary, next to anything at all.
  const edges = [0, 1, -1, 2, 24, 25, 50, 51, 255, 256, -256, -257, 299, 300, 301, 1199, 1200, 1201, 1250,
    1800, 1801, 9999, 10000, 10001, 65535, 65536, 70000, 0xffffff, 0x1000000, 0x7fffffff, -0x80000000];
  const value = (setting) => {
    switch (below(4)) {
      case 0: return pick(edges);
      case 1: return setting.min + below(setting.max - setting.min + 1);
      case 2: return setting.min + below(setting.max - setting.min + 1) * setting.step;
      default: return random32() | 0;
    }
  };
  const cases = [];
  const input = new Writer(kCases * (1 + 4 * settingsCount) + 1);
  const wasm = new Writer(kCases * 65 + 65);
  input.tag("R");
  wasm.bytes(conversion.readRequest());
  cases.push("read request");
  for (let i = 0; i < kCases; ++i) {
    const values = conversion.settings.map(value);
    input.tag("W");
    for (const v of values) input.word(v);
    wasm.bytes(conversion.writeReport(values));
    cases.push(values);
  }
  assertSame(wasm.result(), await runReference(input.result()), 65, (i) => JSON.stringify(cases[i]));
});

test("decoded answers are the native ones, short and long answers included", caseLimit, async () => {
  const size = 4 + 4 * settingsCount;
  const cases = [];
  const input = new Writer(kCases * 80);
  const wasm = new Writer(kCases * size);
  for (let i = 0; i < kCases; ++i) {
    const count = below(8) === 0 ? below(300) : 28 + below(40);
    const style = below(4);
    const bytes = Array.from({ length: count }, () =>
      style === 0 ? pick([0, 0xff]) : style === 1 ? pick([0, 1, 24, 25, 37, 38, 53, 59, 62, 63, 0xff]) : below(256));
    input.tag("D");
    input.word(count);
    input.bytes(bytes);
    const decoded = conversion.decode(Uint8Array.from(bytes));
    wasm.word(decoded ? 1 : 0);
    // A refused answer leaves the settings of the last accepted one.
    for (const v of decoded ?? lastDecoded) wasm.word(v);
    if (decoded) lastDecoded = decoded;
    cases.push(bytes);
  }
  assertSame(wasm.result(), await runReference(input.result()), size, (i) => Buffer.from(cases[i]).toString("hex"));
});
let lastDecoded = new Array(settingsCount).fill(0);

test("every colour is shown as natively", caseLimit, async () => {
  const all = 1 << 24;
  const input = new Writer(all * 5 + 20);
  const wasm = new Writer(all * 4 + 16);
  const extra = [0xff000000, 0xffffffff, 0x80123456];  // the top byte is ignored
  const colours = [...extra];
  for (const c of extra) { input.tag("C"); input.word(c); wasm.word(conversion.fullBright(c)); }
  for (let c = 0; c < all; ++c) {
    input.tag("C");
    input.word(c);
    wasm.word(conversion.fullBright(c));
  }
  assertSame(wasm.result(), await runReference(input.result()), 4,
    (i) => (i < colours.length ? colours[i] : i - colours.length).toString(16));
});

test("product strings are recognised as natively, beyond ASCII too", caseLimit, async () => {
  const parts = ["Tamvero", " ", "3", ".", "1", "2", "9", "Tamvero 3", "3.", "tamvero", "TAMVERO 3", "\u0000",
    "Т", "\uff0e", "\u0033\u0338", "\ud83d\ude00", "\ud800", "x", "  ", "Tamvero\u00a03"];
  const input = new Writer(200_000 * 40);
  const wasm = new Writer(200_000 * 8);
  const cases = [];
  for (let i = 0; i < 200_000; ++i) {
    const text = Array.from({ length: below(7) }, () => pick(parts)).join("");
    input.tag("P");
    input.word(text.length);
    for (let k = 0; k < text.length; ++k) {
      input.bytes([text.charCodeAt(k) & 0xff, text.charCodeAt(k) >> 8]);
    }
    wasm.word(conversion.isKnownDevice(text) ? 1 : 0);
    wasm.word(conversion.hasPhotoSensor(text) ? 1 : 0);
    cases.push(text);
  }
  assertSame(wasm.result(), await runReference(input.result()), 8, (i) => JSON.stringify(cases[i]));
});

// Bytes the controller expects, as the window sends them, through the
// page's own wrapper: a mistake in its order of settings shows here.
test("known reports through the page's wrapper", caseLimit, () => {
  const hex = (bytes) => Buffer.from(bytes).toString("hex");
  const initial = conversion.settings.map((s) => s.initial);
  assert.equal(hex(conversion.readRequest()), "0072" + "00".repeat(63));
  // Defaults: 1 LED, 3 in standby, white, (48, 48, 0), 20 s, 15 s, 0.10 s, 10 s, 100.
  // A write straight after start: the window's start values.
  assert.equal(hex(conversion.writeReport(initial)),
    "0077" + "0100" + "0300" + "ffffff" + "303000" + "f401" + "7701" + "02" + "0a00" + "6400" + "00".repeat(44));
  const cases = [
    // [changes to the defaults by index, positions -> bytes]
    [{ 0: 1201 }, { 12: "d901" }],                      // long strip: 500 / 1.05688 ticks
    [{ 0: 10000, 2: 300 }, { 12: "5403" }],             // 852 ticks
    [{ 4: 212 }, { 16: "35" }],                         // 2.12 s: 53 ticks, as read
    [{ 4: 236 }, { 16: "3b" }],                         // 2.36 s: 59 ticks
    [{ 1: -1 }, { 4: "ff00" }],
    [{ 1: 70000 }, { 4: "7011" }],
    [{ 6: 999 }, { 19: "e703" }],
    [{ 7: 0x563412 }, { 6: "341256" }],                 // green, red, blue
  ];
  for (const [changes, expected] of cases) {
    const values = initial.map((v, i) => (i in changes ? changes[i] : v));
    const bytes = conversion.writeReport(values);
    for (const [at, want] of Object.entries(expected)) {
      assert.equal(hex(bytes.subarray(+at, +at + want.length / 2)), want, JSON.stringify(changes));
    }
  }
  // All 0xFF: 10000 LEDs, 65535, white, white, 300 s, 300 s, 2.50 s, 1800 s, 1000.
  assert.deepEqual(conversion.decode(new Uint8Array(64).fill(0xff)),
    [10000, 65535, 300, 300, 250, 1800, 1000, 0xffffff, 0xffffff]);
  assert.equal(conversion.decode(new Uint8Array(31).fill(0xff)), null);
  assert.equal(conversion.fullBright(0x090909), 0xfefefe);
  assert.equal(conversion.isKnownDevice("Tamvero 3"), true);
  assert.equal(conversion.hasPhotoSensor("Tamvero 3"), false);
  assert.equal(conversion.hasPhotoSensor("Tamvero 3.1"), true);
});
