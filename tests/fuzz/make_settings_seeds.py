#!/usr/bin/env python3
"""Writes the seed corpus of settings_document_fuzzer into settings_corpus/
(layout in settings_document_fuzzer.cpp): settings documents good and bad,
and `set` argument lists good and bad."""
import json
import pathlib

GOOD = {
    'format': 'brindex-settings', 'version': 1,
    'led_count': 300, 'standby_led_count': 10, 'on_time_s': 20, 'off_delay_s': 15,
    'sensor_min_signal_s': 2.12, 'photo_min_signal_s': 10, 'photo_sensitivity': 999,
    'main_colour': '#123456', 'standby_colour': '#303000',
}

def document(text):
    return b'\x00' + text.encode('utf-8')

def changed(**values):
    settings = dict(GOOD)
    for key, value in values.items():
        if value is None:
            del settings[key]
        else:
            settings[key] = value
    return document(json.dumps(settings, indent=2) + '\n')

def assignments(*lines):
    return b'\x01' + '\n'.join(lines).encode('utf-8')

good_text = json.dumps(GOOD, indent=2) + '\n'
seeds = {
    'document-good': document(good_text),
    'document-good-compact': document(json.dumps(GOOD, separators=(',', ':'))),
    'document-lowest': changed(led_count=1, standby_led_count=0, on_time_s=1, off_delay_s=1,
                               sensor_min_signal_s=0, photo_min_signal_s=1, photo_sensitivity=0,
                               main_colour='#000000', standby_colour='#000000'),
    'document-highest': changed(led_count=10000, standby_led_count=65535, on_time_s=300, off_delay_s=300,
                                sensor_min_signal_s=2.5, photo_min_signal_s=1800, photo_sensitivity=1000,
                                main_colour='#FFFFFF', standby_colour='#ffffff'),
    'document-beyond-range': changed(led_count=10001, sensor_min_signal_s=2.51, photo_sensitivity=-1),
    'document-three-decimals': changed(sensor_min_signal_s=2.125),
    'document-fraction-in-whole': changed(on_time_s=20.5),
    'document-exponent': document(good_text.replace('300', '3e2').replace('999', '9.99E2')),
    'document-huge-number': document(good_text.replace('300', '1' + '0' * 400)),
    'document-wrong-types': changed(led_count='300', main_colour=0x123456, off_delay_s=None, photo_sensitivity=True),
    'document-missing-key': changed(standby_colour=None),
    'document-unknown-key': changed(stairs=3),
    'document-bad-colour': changed(main_colour='#12345G', standby_colour='123456'),
    'document-duplicate-key': document(good_text.replace('"led_count": 300', '"led_count": 300, "led_count": 301')),
    'document-escaped-duplicate-key': document(good_text.replace('}', ', "led\\u005fcount": 300}')),
    'document-nested-key': document(good_text.replace('}', ', "x": {"led_count": 1, "y": ["led_count", "\\"{"]}}')),
    'document-wrong-version': changed(version=2),
    'document-wrong-format': changed(format='other'),
    'document-syntax-error': document(good_text[:-10]),
    'document-array': document('[' + good_text + ']'),
    'document-not-json': document('led_count=300\n'),
    'document-non-ascii': document(good_text.replace('"on_time_s"', '"\u0432\u0440\u0435\u043c\u044f"')),
    'set-good': assignments('led_count=1201', 'main_colour=#A0B0C0', 'sensor_min_signal_s=0.1'),
    'set-every-setting': assignments('led_count=1', 'standby_led_count=65535', 'on_time_s=300', 'off_delay_s=1',
                                     'sensor_min_signal_s=2.50', 'photo_min_signal_s=1800',
                                     'photo_sensitivity=0', 'main_colour=#ffffff', 'standby_colour=#000000'),
    'set-signed': assignments('led_count=+300', 'photo_sensitivity=-0'),
    'set-beyond-range': assignments('led_count=0', 'on_time_s=301', 'sensor_min_signal_s=2.51'),
    'set-decimals': assignments('sensor_min_signal_s=1.005', 'on_time_s=20.0', 'led_count=1e3'),
    'set-unknown': assignments('stairs=3'),
    'set-no-equals': assignments('led_count'),
    'set-twice': assignments('led_count=3', 'led_count=4'),
    'set-bad-colour': assignments('main_colour=#12345', 'standby_colour=red'),
    'set-empty-value': assignments('led_count=', 'main_colour='),
}
out = pathlib.Path(__file__).resolve().parent / 'settings_corpus'
out.mkdir(exist_ok=True)
for name, content in seeds.items():
    (out / name).write_bytes(content)
