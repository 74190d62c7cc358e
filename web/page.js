// The page: its fields, the two commands, the colour choice and the lamp,
// over WebHID. Every conversion is the module's (conversion.js); this
// script handles only the page and the device.
"use strict";

(function () {
  const byId = (id) => document.getElementById(id);

  // The settings' fields in the order of the module's settings table.
  const kFieldIds = ["LEDs_all", "Idle_LEDs", "ON_time", "Delay_time", "Sensor_time", "Photo_time",
    "PhotoLevel", "MainColor", "IdleColor"];
  // The standby swatch shows its designed fill, (240, 128, 0), until the
  // first read or choice, as in the window.
  const kIdleSwatchDesignedFill = 0x0080f0;
  const kNoWebHid = "В этом браузере нет WebHID, через который страница говорит с контроллером по USB: " +
    "откройте её в Chrome, Edge, Opera или другом браузере на основе Chromium.";
  const kNotSecure = "Браузер даёт доступ к USB-устройствам только защищённой странице: откройте её из файла, " +
    "с адреса http://localhost или по HTTPS, в Chrome, Edge, Opera или другом браузере на основе Chromium.";

  function showProblem(text) {
    const problem = byId("problem");
    problem.textContent = text;
    problem.hidden = text === "";
  }

  // An error that escapes a handler is shown, and the page goes on.
  window.addEventListener("error", (event) => showProblem(`Ошибка: ${event.message}`));
  window.addEventListener("unhandledrejection", (event) =>
    showProblem(`Ошибка: ${event.reason && event.reason.message ? event.reason.message : event.reason}`));

  // A number field that always shows a value within its range, in its form:
  // after every edit, every step and when it loses the focus. Its value is a
  // whole number of its smallest unit (hundredths for two decimals). The
  // decimal separator may be typed as a full stop or a comma; the user's is shown.
  class SpinField {
    constructor(input, setting) {
      this.input = input;
      this.min = setting.min;
      this.max = setting.max;
      this.step = setting.step;
      this.decimals = setting.unit === "hundredths" ? 2 : 0;
      this.separator = (1.5).toLocaleString(navigator.language).charAt(1) === "," ? "," : ".";
      input.setAttribute("aria-valuemin", String(this.number(this.min)));
      input.setAttribute("aria-valuemax", String(this.number(this.max)));
      this.set(setting.initial);
      input.addEventListener("keydown", (event) => this.onKey(event));
      input.addEventListener("input", () => this.onEdit());
      input.addEventListener("blur", () => this.set(this.value()));
    }

    // Long enough for any number of the range, short enough to stay exact.
    static kMaxDigits = 12;

    // The units a complete number stands for, or null.
    parse(text) {
      const match = /^(-?)(\d*)(?:[.,](\d*))?$/.exec(text);
      if (!match || (match[2] === "" && (match[3] ?? "") === "")) return null;
      if (match[3] !== undefined && this.decimals === 0) return null;
      const fraction = (match[3] ?? "").padEnd(this.decimals, "0");
      const units = Number(match[2] || "0") * 10 ** this.decimals + Number(fraction || "0");
      return match[1] ? -units : units;
    }

    // Whether the text may stand in the field, complete or on its way to a number.
    acceptable(text) {
      const sign = this.min < 0 ? "-?" : "";
      const decimals = this.decimals > 0 ? `(?:[.,]\\d{0,${this.decimals}})?` : "";
      return new RegExp(`^${sign}\\d{0,${SpinField.kMaxDigits}}${decimals}$`).test(text);
    }

    format(units) {
      if (this.decimals === 0) return String(units);
      const magnitude = Math.abs(units);
      const fraction = String(magnitude % 100).padStart(2, "0");
      return `${units < 0 ? "-" : ""}${Math.floor(magnitude / 100)}${this.separator}${fraction}`;
    }

    // The number that the units stand for, as assistive software reads it.
    number(units) { return units / 10 ** this.decimals; }

    clamp(units) { return Math.min(this.max, Math.max(this.min, units)); }

    // What the field shows; a text that is no number reads as the lower bound.
    value() {
      const units = this.parse(this.input.value);
      return units === null ? this.min : units;
    }

    set(units) {
      this.show(this.format(this.clamp(units)));
    }

    show(text) {
      this.input.value = text;
      this.accepted = text;
      const units = this.value();
      this.input.setAttribute("aria-valuenow", String(this.number(units)));
      this.input.setAttribute("aria-valuetext", this.format(units));
    }

    onKey(event) {
      const steps = { ArrowUp: 1, ArrowDown: -1 }[event.key];
      if (steps === undefined) return;
      event.preventDefault();
      this.set(this.value() + steps * this.step);
      this.input.select();
    }

    // A refused keystroke leaves the text as it was; a number beyond the
    // range is brought back at once.
    onEdit() {
      const text = this.input.value;
      if (!this.acceptable(text)) {
        const caret = Math.max(0, (this.input.selectionStart ?? 0) - (text.length - this.accepted.length));
        this.input.value = this.accepted;
        this.input.setSelectionRange(caret, caret);
        return;
      }
      const shown = this.decimals ? text.replace(/[.,]/, this.separator) : text;
      const units = this.parse(shown);
      if (units !== null && this.clamp(units) !== units) {
        this.set(units);
      } else {
        const caret = this.input.selectionStart;
        this.show(shown);
        this.input.setSelectionRange(caret, caret);
      }
    }
  }

  // The slider keeps any whole number that is put into it; the arrow keys
  // move it by its step, dragging by single units.
  class Slider {
    constructor(input, setting) {
      this.input = input;
      this.step = setting.step;
      input.min = String(setting.min);
      input.max = String(setting.max);
      input.step = "1";
      this.set(setting.initial);
      input.addEventListener("keydown", (event) => {
        const steps = { ArrowRight: 1, ArrowUp: 1, ArrowLeft: -1, ArrowDown: -1 }[event.key];
        if (steps === undefined) return;
        event.preventDefault();
        this.set(this.value() + steps * this.step);
        input.dispatchEvent(new Event("input", { bubbles: true }));
      });
    }
    value() { return Number(this.input.value); }
    set(value) { this.input.value = String(value); }  // the input limits it to its range
  }

  function startWithout(reason) {
    showProblem(reason);
    for (const id of ["Read_btn", "Write_btn", "Connect_btn"]) byId(id).disabled = true;
  }

  // The module's binary, compiled at once: it is small, and waiting for an
  // asynchronous compile would hold the page back.
  function instantiate(imports, receive) {
    const instance = new WebAssembly.Instance(new WebAssembly.Module(decodeBase64(BRINDEX_PROTOCOL_WASM)), imports);
    receive(instance);
    return instance.exports;
  }

  // The browser's own decoder where it has one: a loop over atob's text
  // costs the start a few tenths of a millisecond.
  function decodeBase64(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    const bytes = atob(text);
    const binary = new Uint8Array(bytes.length);
    for (let i = 0; i < bytes.length; ++i) binary[i] = bytes.charCodeAt(i);
    return binary;
  }

  async function start() {
    if (!window.isSecureContext) return startWithout(kNotSecure);
    if (!("hid" in navigator)) return startWithout(kNoWebHid);
    // The browser lists the granted devices while the module starts.
    const granted = navigator.hid.getDevices();
    const conversion = BrindexConversion(await BrindexProtocol({ instantiateWasm: instantiate }));
    const page = new Page(conversion, navigator.hid);
    // Usable: the fields and buttons work before the browser's list comes,
    // which takes it longer than the page's own start.
    performance.mark("brindex-usable");
    document.documentElement.dataset.usable = "true";
    await page.start(await granted);
    // Ready: the lamp and the photo-sensor controls show the first
    // controller among those granted, bound, or that none could be.
    performance.mark("brindex-ready");
    document.documentElement.dataset.ready = "true";
  }

  class Page {
    constructor(conversion, hid) {
      this.conversion = conversion;
      this.hid = hid;
      this.bound = null;
      // Devices whose disconnect has come: chromium may still say opened
      // for one whose open() resolves after its disconnect.
      this.gone = new WeakSet();
      // Whether the last pass could not open a controller; the message
      // stands until the next pass.
      this.openFailed = false;
      this.pass = null;  // the running pass over the granted devices
      this.passAgain = false;
      const settings = conversion.settings;
      this.fields = kFieldIds.slice(0, 6).map((id, i) => new SpinField(byId(id), settings[i]));
      this.slider = new Slider(byId("PhotoLevel"), settings[6]);
      // The colour values, for the page's life only.
      this.colours = [settings[7].initial, settings[8].initial];
      this.swatches = [byId("MainColor"), byId("IdleColor")];
      this.refresh(0);
      this.paint(1, kIdleSwatchDesignedFill);
      this.choosing = -1;

      byId("Read_btn").addEventListener("click", () => this.send(conversion.readRequest()));
      byId("Write_btn").addEventListener("click", () => this.send(conversion.writeReport(this.gather())));
      byId("Connect_btn").addEventListener("click", () => this.connectChosen());
      this.swatches.forEach((swatch, i) => swatch.addEventListener("click", () => this.choose(i)));
      byId("ColorDialog").addEventListener("change", (event) => this.chosen(event.target.value));
      hid.addEventListener("connect", () => this.bindFirst());
      hid.addEventListener("disconnect", (event) => this.removed(event.device));
      // Input reports reach the device's own listeners only.
      this.onReport = (event) => this.received(event);
    }

    // The first pass takes the devices listed at start.
    start(devices) { return this.bindFirst(devices); }

    // What the write sends: the fields, the slider and the two colour values.
    gather() {
      return [...this.fields.map((field) => field.value()), this.slider.value(), ...this.colours];
    }

    // The swatch shows its colour value brightened to full scale.
    refresh(index) { this.paint(index, this.conversion.fullBright(this.colours[index])); }

    paint(index, shown) {
      const rgb = this.conversion.toRgb(shown);
      const [red, green, blue] = [rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff];
      const hex = rgb.toString(16).padStart(6, "0").toUpperCase();
      this.swatches[index].style.backgroundColor = `#${hex}`;
      byId(`${this.swatches[index].id}_fill`).textContent = `красный ${red}, зелёный ${green}, синий ${blue}, #${hex}`;
    }

    // The picker opens with the colour value, not with what the swatch shows.
    choose(index) {
      const value = this.colours[index];
      const hex = this.conversion.toRgb(value).toString(16).padStart(6, "0");
      const picker = byId("ColorDialog");
      picker.value = `#${hex}`;
      this.choosing = index;
      picker.click();
    }

    // A confirmed choice; a cancelled one sends no change.
    chosen(text) {
      if (this.choosing < 0) return;
      const rgb = parseInt(text.slice(1), 16);
      this.colours[this.choosing] = this.conversion.fromRgb(rgb);
      this.refresh(this.choosing);
    }

    // With no bound controller nothing is sent; a failed write goes unnoticed.
    send(report) {
      if (!this.bound) return;
      this.bound.sendReport(report[0], report.subarray(1)).catch(() => {});
    }

    // An answer counts only from the bound controller and with enough bytes.
    received(event) {
      const device = event.device;
      if (device !== this.bound || !this.conversion.isKnownDevice(device.productName)) return;
      const data = new Uint8Array(event.data.buffer, event.data.byteOffset, event.data.byteLength);
      const values = this.conversion.decode(data);
      if (!values) return;
      this.fields[0].set(values[0]);
      this.fields[1].set(values[1]);
      this.colours[0] = values[7];
      this.refresh(0);
      this.colours[1] = values[8];
      this.refresh(1);
      for (let i = 2; i < 6; ++i) this.fields[i].set(values[i]);
      this.slider.set(values[6]);
    }

    // The first recognised device among those granted (or `listed`), at
    // start, at every arrival and after a choice, as long as none is bound.
    // Passes do not overlap: one asked for during another runs after it.
    bindFirst(listed) {
      if (this.pass) {
        this.passAgain = true;
        return this.pass;
      }
      this.pass = (async () => {
        let devices = listed;
        do {
          this.passAgain = false;
          if (!this.bound) await this.bindAmong(devices ?? await this.hid.getDevices());
          devices = undefined;
        } while (this.passAgain);
      })().finally(() => { this.pass = null; });
      return this.pass;
    }

    // The controller is known by its product string alone, so the chooser
    // lists every device. The devices chosen are granted from now on: a pass
    // that is running when the choice comes takes them in its next round.
    async connectChosen() {
      const chosen = await this.hid.requestDevice({ filters: [] });
      await this.bindFirst(chosen);
    }

    async bindAmong(devices) {
      let failure = "";
      for (const device of devices) {
        if (this.bound) return;
        if (this.gone.has(device) || !this.conversion.isKnownDevice(device.productName)) continue;
        try {
          if (!device.opened) await device.open();
        } catch (error) {
          // A device that went while it was being opened failed for that alone.
          if (!this.gone.has(device)) failure = error.message || String(error);
          continue;
        }
        if (this.gone.has(device) || !device.opened) {
          device.close().catch(() => {});
          continue;
        }
        this.bind(device);
        return;
      }
      this.openFailed = failure !== "";
      this.setLamp(false, failure);
    }

    bind(device) {
      this.bound = device;
      this.openFailed = false;
      device.addEventListener("inputreport", this.onReport);
      this.setLamp(true, "");
      this.setPhotoSensor(this.conversion.hasPhotoSensor(device.productName));
    }

    // Any device may be going, the bound one, one that a pass is opening, or
    // one that it has yet to reach. While a failure to open is shown, the
    // next pass clears it or says it again.
    removed(device) {
      this.gone.add(device);
      if (device !== this.bound) {
        if (!this.bound && this.openFailed) this.bindFirst();
        return;
      }
      device.removeEventListener("inputreport", this.onReport);
      this.bound = null;
      this.setLamp(false, "");
      this.setPhotoSensor(false);
    }

    setLamp(on, failure) {
      byId("Device_status_LED").classList.toggle("on", on);
      // The state and the failure apart, so that the state never breaks.
      const shown = {
        Device_state: on ? "подключено" : "не подключено",
        // The browser's own sentence may end with its full stop.
        Device_failure: failure ? `. Контроллер подключён, но открыть его не удалось: ${failure.replace(/[\s.]+$/, "")}.` : "",
      };
      for (const [id, text] of Object.entries(shown)) {
        if (byId(id).textContent !== text) byId(id).textContent = text;
      }
    }

    setPhotoSensor(present) {
      byId("PhotoLevel").disabled = !present;
      byId("PhotoLabel").classList.toggle("disabled", !present);
    }
  }

  start().catch((error) => showProblem(`Страница не запустилась: ${error.message || error}`));
})();
