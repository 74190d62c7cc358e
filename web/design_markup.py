"""The page's markup of the window's design (design.json, which the build
prints from protocol/window_design.h): the controls in the window's tab
order, the swatches and the lamp's texts. The page's markup says none of
them itself."""
import html

# The input mode that brings up a keyboard for each kind of field.
_INPUT_MODE = {"integer": "numeric", "decimal": "decimal"}


def _text(value):
    return html.escape(value, quote=True)


def _control(control):
    name, label = _text(control["name"]), _text(control["label"])
    if control["kind"] == "slider":
        return (f'  <div class="slider"><label for="{name}" id="{_text(control["labelName"])}" class="disabled">'
                f'{label}</label><input type="range" id="{name}" disabled></div>')
    return (f'  <div class="field"><input id="{name}" role="spinbutton" inputmode="{_INPUT_MODE[control["kind"]]}">'
            f'<label for="{name}">{label}</label></div>')


def controls(design):
    """The fields, the slider and the two commands, in the tab order; buttons
    that follow each other share a row."""
    by_name = {control["name"]: control for control in design["controls"]}
    buttons = {button["name"]: button for button in design["buttons"]}
    lines, row = [], []
    for name in design["tabOrder"]:
        if name in buttons:
            row.append(f'    <button type="button" id="{_text(name)}">{_text(buttons[name]["text"])}</button>')
            continue
        if row:
            lines += ['  <div class="commands">', *row, "  </div>"]
            row = []
        lines.append(_control(by_name[name]))
    if row:
        lines += ['  <div class="commands">', *row, "  </div>"]
    return "\n".join(lines)


def swatches(design):
    lines = []
    for control in design["controls"]:
        if control["kind"] != "swatch":
            continue
        name, label_name = _text(control["name"]), _text(control["labelName"])
        lines.append(f'    <div class="colour"><span id="{label_name}">{_text(control["label"])}</span>'
                     f'<button type="button" id="{name}" class="swatch" aria-labelledby="{label_name}" '
                     f'aria-describedby="{name}_fill"></button><span id="{name}_fill" class="hidden-text"></span></div>')
    return "\n".join(lines)


def parts(design):
    """Each marker of page.html that the design fills, with its markup."""
    label = design["lampLabel"]
    return {
        "TITLE": _text(design["title"]),
        "CONTROLS": controls(design),
        "SWATCHES": swatches(design),
        "LAMP_LABEL": f'<span id="{_text(label["name"])}">{_text(label["text"])}</span>',
        "LAMP_OFF": _text(design["lampOff"]),
    }
