// One headless chromium beside simulated controllers: the accessibility
// tests' controller host (under umockdev-wrapper) starts chromium through
// chromium-child.sh, and puppeteer-core connects to it. Each session has its
// own profile, so nothing that one grants or stores reaches the next.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import puppeteer from "puppeteer-core";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const here = path.dirname(new URL(import.meta.url).pathname);
export const build = path.resolve(process.env.BRINDEX_WEB_BUILD ?? path.join(here, "../../build-web"));
const host = path.join(build, "native/tests/controller_host");
// Keeps fork() in chromium safe beside umockdev's preload (see its source);
// umockdev-wrapper puts that preload before it.
const forkGuard = path.join(build, "native/tests/libumockdev_fork_guard.so");

// The page and an empty one, and any `extra` ({ "/name.html": text }), on
// localhost at a port of this run's; `asked` lists the paths asked for, in
// order, for a load that does not end.
export async function startServer(extra = {}) {
  const pages = {
    "/brindex.html": fs.readFileSync(path.join(build, "brindex.html")),
    "/empty.html": Buffer.from("<!DOCTYPE html><html lang=\"en\"><title>empty</title></html>"),
    ...Object.fromEntries(Object.entries(extra).map(([name, text]) => [name, Buffer.from(text)])),
  };
  const asked = [];
  const server = http.createServer((request, response) => {
    asked.push(request.url);
    const body = pages[request.url];
    response.writeHead(body ? 200 : 404, { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store" });
    response.end(body ?? "");
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { server, asked, origin: `http://localhost:${server.address().port}` };
}

// Grants every HID device to `origins` by policy. The policy folder must be
// a private copy bound over /etc/chromium (tests/web/run-stage.sh makes it):
// the machine's own must never change.
export function grantDevices(origins) {
  const marker = "/etc/chromium/.brindex-test-policies";
  if (!fs.existsSync(marker)) {
    throw new Error("/etc/chromium is not the tests' private copy: run the tests through tests/web/run-stage.sh");
  }
  const written = spawnSync("python3", [path.join(here, "device_grant.py"), ...origins], { encoding: "utf8" });
  if (written.status !== 0) throw new Error(`device_grant.py failed: ${written.stderr}`);
}

export class Session {
  // `chromiumFlags`: further switches for this session's chromium.
  static async start({ chromiumFlags = [] } = {}) {
    const session = new Session();
    await session.launch(chromiumFlags);
    return session;
  }

  async launch(chromiumFlags) {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), "brindex-web-"));
    this.host = spawn("umockdev-wrapper", [host, path.join(here, "chromium-child.sh")], {
      stdio: ["pipe", "pipe", "pipe"],
      env: {
        ...process.env, LD_PRELOAD: [forkGuard, process.env.LD_PRELOAD].filter(Boolean).join(":"),
        BRINDEX_WEB_PROFILE: this.profile, BRINDEX_WEB_CHROMIUM_FLAGS: chromiumFlags.join(" "),
      },
    });
    this.log = [];
    this.host.stderr.on("data", (chunk) => this.log.push(chunk.toString()));
    this.lines = [];
    this.waiting = [];
    readline.createInterface({ input: this.host.stdout }).on("line", (line) => {
      const next = this.waiting.shift();
      if (next) next(line); else this.lines.push(line);
    });
    this.exited = new Promise((resolve) => this.host.on("exit", resolve));
    try {
      await this.nextLine();  // "pid N"
      const port = await this.devToolsPort();
      this.browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null });
      this.page = (await this.browser.pages())[0] ?? (await this.browser.newPage());
      await this.page.setViewport({ width: 560, height: 480 });
      // Waits end as soon as what they wait for is there; these bounds only
      // keep a loaded machine from failing a case that is merely slow.
      this.page.setDefaultTimeout(120000);
      this.page.setDefaultNavigationTimeout(120000);
    } catch (error) {
      await this.end();
      throw error;
    }
  }

  nextLine() {
    if (this.lines.length) return Promise.resolve(this.lines.shift());
    return new Promise((resolve, reject) => {
      this.waiting.push(resolve);
      this.exited.then(() => reject(new Error(`the host ended:\n${this.log.join("")}`)));
    });
  }

  // One command to the host; its answer ("ok", hex bytes, "-"), or a thrown error.
  async command(line) {
    this.host.stdin.write(line + "\n");
    const answer = await this.nextLine();
    if (answer.startsWith("error")) throw new Error(`${line}: ${answer}`);
    return answer;
  }

  plug(product = "Tamvero 3.1") { return this.command(`plug ${product}`); }
  unplug() { return this.command("unplug"); }
  // Bytes that the page wrote to the device plugged last, as hex ("-" for none).
  written(count, ms) { return this.command(`written ${count} ${ms}`); }
  inject(bytes) { return this.command(`inject ${Buffer.from(bytes).toString("hex")}`); }

  // Loads URL in the session's page. A load that does not end says whether
  // chromium ever asked the server for it, and what the tab shows instead:
  // a page that never finishes and a request that never left the browser
  // are different faults.
  async load(url, asked) {
    const before = asked.length;
    try {
      await this.page.goto(url);
    } catch (error) {
      const { protocol, pathname } = new URL(url);
      const served = protocol !== "http:" ? "" :
        asked.slice(before).includes(pathname) ? "the server served it; " : "the server was never asked for it; ";
      throw new Error(`${error.message} loading ${url}: ${served}the tab shows ${this.page.url()}`, { cause: error });
    }
  }

  async devToolsPort() {
    const file = path.join(this.profile, "DevToolsActivePort");
    // Two minutes: a loaded machine can take that long to start it.
    for (let i = 0; i < 2400; ++i) {
      if (fs.existsSync(file)) {
        const [port] = fs.readFileSync(file, "utf8").split("\n");
        if (port) return Number(port);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error(`chromium did not start:\n${this.log.join("")}`);
  }

  async close() {
    // Closed from inside first, so that it has let go of its profile.
    await this.browser?.close().catch(() => {});
    await this.end();
  }

  // Ends the host and whatever of chromium outlives it. A chromium left
  // behind (its shell gone before it) would hold the host's output open,
  // and with it this test run, for good; it is known by its own profile.
  async end() {
    this.host.stdin.end("quit\n");
    const ended = await Promise.race([this.exited.then(() => true), sleep(10000).then(() => false)]);
    if (!ended) this.host.kill("SIGKILL");
    spawnSync("pkill", ["-KILL", "-f", "--", `user-data-dir=${this.profile}`]);
    // Helper processes may still be leaving.
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 50 });
  }
}
