// The page: its fields, the two commands, the colour choice and the lamp,
// over WebHID. Every conversion is the module's (conversion.js); this
// script handles only the page and the device.
"use strict";

(function () {
  const byId = (id) => document.getElementById(id);

  // The window's design, which the page's build wrote in: the controls by
  // name, and the texts that the page shows as it runs.
  const design = BRINDEX_DESIGN;
  const controlOf = new Map(design.controls.map((control) => [control.name, control]));
  // A text of the design with its %1, %2 ... filled in.
  const filled = (text, ...values) => text.replace(/%(\d)/g, (match, n) => String(values[Number(n) - 1]));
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
  // after every keystroke, every step and when it loses the focus. What may
  // be typed, how the text reads and shows, its range and its step are the
  // module's field text, which the window's spin fields use too. Its value
  // is a whole number of its smallest unit (hundredths for two decimals);
  // the user's decimal separator is shown.
  class SpinField {
    constructor(input, field) {
      this.input = input;
      this.field = field;
      this.separator = (1.5).toLocaleString(navigator.language).charAt(1) === "," ? "," : ".";
      input.setAttribute("aria-valuemin", String(this.number(field.min)));
      input.setAttribute("aria-valuemax", String(this.number(field.max)));
      this.set(field.initial);
      input.addEventListener("keydown", (event) => this.onKey(event));
      input.addEventListener("beforeinput", (event) => this.onBeforeInput(event));
      input.addEventListener("input", () => this.onEdit());
      input.addEventListener("blur", () => this.set(this.value()));
    }

    // The number that the units stand for, as assistive software reads it.
    number(units) { return units / 10 ** this.field.decimals; }

    // What the field shows; a text that is no number reads as the lower bound.
    value() { return this.field.value(this.input.value, this.separator); }

    // Limited to the range, then shown in the field's form.
    set(units) { this.show(this.field.format(units, this.separator)); }

    show(text, caret) {
      this.input.value = text;
      if (caret !== undefined) this.input.setSelectionRange(caret, caret);
      const units = this.value();
      this.input.setAttribute("aria-valuenow", String(this.number(units)));
      this.input.setAttribute("aria-valuetext", this.field.format(units, this.separator));
    }

    onKey(event) {
      const steps = { ArrowUp: 1, ArrowDown: -1 }[event.key];
      if (steps === undefined) return;
      event.preventDefault();
      this.set(this.field.step(this.value(), steps));
      this.input.select();
    }

    // A keystroke or a paste is judged before it lands, as in the window: it
    // replaces the selection, and a refused one changes nothing, the
    // selection included.
    onBeforeInput(event) {
      const input = this.input;
      this.before = { text: input.value, start: input.selectionStart, end: input.selectionEnd };
      if (!event.inputType.startsWith("insert") || typeof event.data !== "string" || event.isComposing) return;
      event.preventDefault();
      const edit = this.field.type(input.value, input.selectionStart, input.selectionEnd, event.data, this.separator);
      if (edit) this.show(edit.text, edit.caret);
    }

    // Any other edit (a deletion, a drop) is judged once it has landed; a
    // refused one is undone.
    onEdit() {
      const input = this.input;
      const caret = input.selectionStart;
      const edit = this.field.type(input.value, caret, caret, "", this.separator);
      if (edit) {
        this.show(edit.text, edit.caret);
      } else if (this.before) {
        input.value = this.before.text;
        input.setSelectionRange(this.before.start, this.before.end);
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
      // The controls by setting name; the colour values, for the page's life only.
      this.fields = new Map();
      this.swatches = new Map();
      this.colours = new Map();
      for (const setting of conversion.settings) {
        const control = controlOf.get(setting.name);
        const element = byId(setting.name);
        if (control.kind === "slider") {
          this.slider = new Slider(element, setting);
        } else if (control.kind === "swatch") {
          this.swatches.set(setting.name, element);
          this.colours.set(setting.name, setting.initial);
          // The designed fill until the first read or choice, as in the window.
          this.paint(setting.name, control.designedFill);
        } else {
          this.fields.set(setting.name, new SpinField(element, conversion.field(setting.name)));
        }
      }
      this.choosing = null;

      byId("Read_btn").addEventListener("click", () => this.send(conversion.readRequest()));
      byId("Write_btn").addEventListener("click", () => this.send(conversion.writeReport(this.gather())));
      byId("Connect_btn").addEventListener("click", () => this.connectChosen());
      this.swatches.forEach((swatch, name) => swatch.addEventListener("click", () => this.choose(name)));
      byId("ColorDialog").addEventListener("change", (event) => this.chosen(event.target.value));
      hid.addEventListener("connect", () => this.bindFirst());
      hid.addEventListener("disconnect", (event) => this.removed(event.device));
      // Input reports reach the device's own listeners only.
      this.onReport = (event) => this.received(event);
    }

    // The first pass takes the devices listed at start.
    start(devices) { return this.bindFirst(devices); }

    // The value of each setting as its control holds it.
    valueOf(name) {
      if (this.fields.has(name)) return this.fields.get(name).value();
      if (this.colours.has(name)) return this.colours.get(name);
      return this.slider.value();
    }

    // What the write sends: every setting, in the module's order.
    gather() { return this.conversion.settings.map((setting) => this.valueOf(setting.name)); }

    // The swatch shows its colour value brightened to full scale.
    refresh(name) { this.paint(name, this.conversion.fullBright(this.colours.get(name))); }

    paint(name, shown) {
      const rgb = this.conversion.toRgb(shown);
      const [red, green, blue] = [rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff];
      const hex = rgb.toString(16).padStart(6, "0").toUpperCase();
      this.swatches.get(name).style.backgroundColor = `#${hex}`;
      byId(`${name}_fill`).textContent = filled(design.colourDescription, red, green, blue, `#${hex}`);
    }

    // The picker opens with the colour value, not with what the swatch shows.
    choose(name) {
      const hex = this.conversion.toRgb(this.colours.get(name)).toString(16).padStart(6, "0");
      const picker = byId("ColorDialog");
      picker.value = `#${hex}`;
      this.choosing = name;
      picker.click();
    }

    // A confirmed choice; a cancelled one sends no change.
    chosen(text) {
      if (this.choosing === null) return;
      this.colours.set(this.choosing, this.conversion.fromRgb(parseInt(text.slice(1), 16)));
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
      this.conversion.settings.forEach((setting, i) => {
        const value = values[i];
        if (this.fields.has(setting.name)) {
          this.fields.get(setting.name).set(value);
        } else if (this.colours.has(setting.name)) {
          this.colours.set(setting.name, value);
          this.refresh(setting.name);
        } else {
          this.slider.set(value);
        }
      });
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
        Device_state: on ? design.lampOn : design.lampOff,
        // The browser's own sentence may end with its full stop.
        Device_failure: failure ? `. ${filled(design.openFailure, failure.replace(/[\s.]+$/, ""))}` : "",
      };
      for (const [id, text] of Object.entries(shown)) {
        if (byId(id).textContent !== text) byId(id).textContent = text;
      }
    }

    setPhotoSensor(present) {
      this.slider.input.disabled = !present;
      this.slider.input.labels[0].classList.toggle("disabled", !present);
    }
  }

  start().catch((error) => showProblem(`Страница не запустилась: ${error.message || error}`));
})();
