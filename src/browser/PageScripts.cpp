#include "browser/PageScripts.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace tollix {

namespace {

// sel(el) and describe(el), shared by both scripts.
constexpr char16_t elementRules[] = uR"JS(
function esc(s) {
  if (window.CSS && CSS.escape) return CSS.escape(s);
  return String(s).replace(/[^a-zA-Z0-9_-]/g, function (c) { return '\\' + c; });
}
function sel(el) {
  if (!(el instanceof Element)) return '';
  var parts = [], node = el, depth = 0;
  while (node && node.nodeType === 1 && depth < 6) {
    if (node.id) { parts.unshift('#' + esc(node.id)); break; }
    var part = node.nodeName.toLowerCase();
    if (typeof node.className === 'string' && node.className.trim() !== '') {
      var classes = node.className.trim().split(/\s+/).slice(0, 2);
      for (var i = 0; i < classes.length; i++) part += '.' + esc(classes[i]);
    }
    var parent = node.parentNode;
    if (parent && parent.children) {
      var same = [];
      for (var j = 0; j < parent.children.length; j++)
        if (parent.children[j].nodeName === node.nodeName) same.push(parent.children[j]);
      if (same.length > 1) part += ':nth-of-type(' + (same.indexOf(node) + 1) + ')';
    }
    parts.unshift(part);
    node = node.parentElement;
    depth++;
  }
  return parts.join(' > ');
}
// A field the user types or picks in: its value is never read. A click
// inside a select's list or an editable region counts as a click on it.
function fieldOf(el) {
  var tag = el.nodeName.toLowerCase();
  if (tag === 'input' || tag === 'textarea' || tag === 'select') return el;
  if (tag === 'option' || tag === 'optgroup' || tag === 'datalist')
    return el.closest('select') || el;
  if (el.isContentEditable) {
    var host = el;
    while (host.parentElement && host.parentElement.isContentEditable) host = host.parentElement;
    return host;
  }
  return null;
}
var editableParts = 'input, textarea, select, [contenteditable]:not([contenteditable="false"])';
// Text of an element with every field inside it left out, so a label
// wrapped around a field never carries what was typed there.
function textWithoutFields(el) {
  if (!el.querySelector(editableParts)) return el.textContent || '';
  if (el.getElementsByTagName('*').length > 200) return '';
  var copy = el.cloneNode(true);
  var fields = copy.querySelectorAll(editableParts);
  for (var i = 0; i < fields.length; i++) fields[i].remove();
  return copy.textContent || '';
}
function oneLine(s) { return String(s || '').replace(/\s+/g, ' ').trim(); }
function labelOf(field) {
  var aria = field.getAttribute('aria-label');
  if (oneLine(aria)) return oneLine(aria);
  var ids = oneLine(field.getAttribute('aria-labelledby')).split(' '), named = [];
  for (var i = 0; i < ids.length; i++) {
    var by = ids[i] && document.getElementById(ids[i]);
    if (by && by !== field) named.push(oneLine(textWithoutFields(by)));
  }
  if (oneLine(named.join(' '))) return oneLine(named.join(' '));
  var labels = field.labels || [];
  for (var j = 0; j < labels.length; j++) {
    var text = oneLine(textWithoutFields(labels[j]));
    if (text) return text;
  }
  return oneLine(field.getAttribute('title'));
}
function roleOf(field) {
  var role = oneLine(field.getAttribute('role'));
  if (role) return role.split(' ')[0];
  var tag = field.nodeName.toLowerCase();
  if (tag === 'select') return field.multiple || field.size > 1 ? 'listbox' : 'combobox';
  if (tag !== 'input') return 'textbox';
  var roles = { checkbox: 'checkbox', radio: 'radio', range: 'slider', number: 'spinbutton',
                search: 'searchbox', button: 'button', submit: 'button', reset: 'button',
                image: 'button', file: 'button', color: 'button' };
  return roles[String(field.type).toLowerCase()] || 'textbox';
}
// "Label (role, name=…, placeholder=…)" from what the page says about the
// field, never from what it holds.
function fieldText(field) {
  var details = [roleOf(field)];
  var name = oneLine(field.getAttribute('name'));
  if (name) details.push('name=' + name);
  var placeholder = oneLine(field.getAttribute('placeholder') ||
                            field.getAttribute('aria-placeholder'));
  if (placeholder) details.push('placeholder=' + placeholder);
  var label = labelOf(field);
  return label ? label + ' (' + details.join(', ') + ')' : details.join(', ');
}
function shownText(el) {
  var field = fieldOf(el);
  if (field) return fieldText(field).slice(0, 120);
  var t = el.querySelector(editableParts) ? oneLine(textWithoutFields(el)) : el.innerText;
  t = t || el.getAttribute('aria-label') || el.getAttribute('placeholder') || '';
  return String(t).trim().slice(0, 120);
}
function describe(el) {
  return { selector: sel(el), tag: el.nodeName.toLowerCase(), text: shownText(el) };
}
)JS";

constexpr char16_t clickCaptureScript[] = uR"JS((function () {
if (window.__tollixClickInstalled) return;
window.__tollixClickInstalled = true;
%1
function report(e) {
  try {
    var el = e.target;
    if (!(el instanceof Element)) return;
    window[%2](JSON.stringify(describe(el)));
  } catch (x) {}
}
document.addEventListener('click', report, true);
document.addEventListener('contextmenu', report, true);
})();)JS";

constexpr char16_t elementProbeScript[] = uR"JS((function () {
try {
%1
var cx = %2 - window.screenX - (window.outerWidth - window.innerWidth);
var cy = %3 - window.screenY - (window.outerHeight - window.innerHeight);
if (cx < 0 || cy < 0 || cx > window.innerWidth || cy > window.innerHeight) return null;
var el = document.elementFromPoint(cx, cy);
if (!(el instanceof Element)) return null;
return describe(el);
} catch (x) { return null; }
})())JS";

// A JavaScript string literal that reads back as text.
QString stringLiteral(const QString &text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// A JavaScript number literal that reads back as value.
QString numberLiteral(double value)
{
    return QString::number(value, 'g', 17);
}

} // namespace

QString PageScripts::clickCapture(const QString &binding)
{
    return QString::fromUtf16(clickCaptureScript)
        .arg(QString::fromUtf16(elementRules), stringLiteral(binding));
}

std::optional<QString> PageScripts::elementProbe(double screenX, double screenY)
{
    if (!std::isfinite(screenX) || !std::isfinite(screenY))
        return std::nullopt;
    return QString::fromUtf16(elementProbeScript)
        .arg(QString::fromUtf16(elementRules), numberLiteral(screenX), numberLiteral(screenY));
}

} // namespace tollix
