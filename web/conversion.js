// The page's view of the conversion module: copies numbers and bytes in and
// out of the module's memory and converts nothing itself.
"use strict";

function BrindexConversion(module) {
  const call = (name, ...args) => module["_brindex_" + name](...args);
  const memory = () => new Uint8Array(module.HEAPU8.buffer);
  const count = call("setting_count");

  // A zero-terminated ASCII text of the module's.
  function asciiAt(at) {
    const bytes = memory();
    let text = "";
    for (let i = at; bytes[i] !== 0; ++i) text += String.fromCharCode(bytes[i]);
    return text;
  }

  // The settings table, each setting with its name in the design.
  const settings = [];
  for (let i = 0; i < count; ++i) {
    settings.push({
      name: asciiAt(call("setting_name", i)),
      unit: ["whole", "hundredths", "colour"][call("setting_unit", i)],
      min: call("setting_min", i),
      max: call("setting_max", i),
      step: call("setting_step", i),
      initial: call("setting_initial", i),
    });
  }

  const settingsView = () => new Int32Array(module.HEAPU8.buffer, call("settings"), count);
  const report = () => memory().slice(call("report"), call("report") + call("report_length"));

  // Copies a text's UTF-16 code units into the buffer that `buffer` makes.
  function putText(buffer, value) {
    const text = String(value ?? "");
    const at = call(buffer, text.length);
    const units = new Uint16Array(module.HEAPU8.buffer, at, text.length);
    for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
  }
  const setProduct = (name) => putText("product_buffer", name);
  const fieldResult = () => String.fromCharCode(
    ...new Uint16Array(module.HEAPU8.buffer, call("field_result"), call("field_result_length")));

  // The field text of a number setting, as the window's spin fields follow
  // it; `separator` is the decimal separator that the field shows.
  function field(name) {
    const index = settings.findIndex((setting) => setting.name === name);
    const setting = settings[index];
    const point = (separator) => separator.charCodeAt(0);
    return {
      ...setting,
      decimals: setting.unit === "hundredths" ? 2 : 0,
      // `typed` over [start, end) of `text`: the text and caret after it, or
      // null when the field refuses it.
      type(text, start, end, typed, separator) {
        putText("field_text", text);
        putText("field_typed", typed);
        if (!call("field_type", index, start, end, point(separator))) return null;
        return { text: fieldResult(), caret: call("field_caret") };
      },
      // What the text reads as: the number shown, or the lower bound.
      value(text, separator) {
        putText("field_text", text);
        return call("field_value", index, point(separator));
      },
      // The value within the range, in the field's form.
      format(units, separator) {
        call("field_format", index, units | 0, point(separator));
        return fieldResult();
      },
      step: (units, steps) => call("field_step", index, units | 0, steps | 0),
    };
  }

  return {
    settings,
    field,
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
