// The page's view of the conversion module: copies numbers and bytes in and
// out of the module's memory and converts nothing itself.
"use strict";

function BrindexConversion(module) {
  const call = (name, ...args) => module["_brindex_" + name](...args);
  const memory = () => new Uint8Array(module.HEAPU8.buffer);
  const count = call("setting_count");

  // The settings table, in the order of the page's fields.
  const settings = [];
  for (let i = 0; i < count; ++i) {
    settings.push({
      unit: ["whole", "hundredths", "colour"][call("setting_unit", i)],
      min: call("setting_min", i),
      max: call("setting_max", i),
      step: call("setting_step", i),
      initial: call("setting_initial", i),
    });
  }

  const settingsView = () => new Int32Array(module.HEAPU8.buffer, call("settings"), count);
  const report = () => memory().slice(call("report"), call("report") + call("report_length"));

  function setProduct(name) {
    const text = String(name ?? "");
    const at = call("product_buffer", text.length);
    const units = new Uint16Array(module.HEAPU8.buffer, at, text.length);
    for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
  }

  return {
    settings,
    // The read request, all 65 bytes, report ID first.
    readRequest() {
      call("build_read_request");
      return report();
    },
    // The write report for `values` (one number per setting, in table order).
    writeReport(values) {
      settingsView().set(values.map((value) => value | 0));
      call("build_write_report");
      return report();
    },
    // The settings of an answer's data bytes, or null for an answer too short.
    decode(bytes) {
      const at = call("answer_buffer", bytes.length);
      memory().set(bytes, at);
      return call("decode_answer") ? Array.from(settingsView()) : null;
    },
    fullBright: (colour) => call("full_bright_color", colour >>> 0) >>> 0,
    // A colour value as the page's 0xRRGGBB, and back.
    toRgb: (colour) => call("colour_to_rgb", colour >>> 0) >>> 0,
    fromRgb: (rgb) => call("colour_from_rgb", rgb >>> 0) >>> 0,
    isKnownDevice(productName) {
      setProduct(productName);
      return call("is_known_device") !== 0;
    },
    hasPhotoSensor(productName) {
      setProduct(productName);
      return call("has_photo_sensor") !== 0;
    },
  };
}

if (typeof module !== "undefined") module.exports = BrindexConversion;
