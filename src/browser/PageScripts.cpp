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
function secretField(el) {
  if (el.nodeName.toLowerCase() === 'input' && String(el.type).toLowerCase() === 'password')
    return true;
  var hint = String(el.getAttribute('autocomplete') || '').toLowerCase();
  return /(^|\s)(cc-[a-z-]+|one-time-code)(\s|$)/.test(hint);
}
function shownText(el) {
  if (secretField(el)) return '';
  var t = el.innerText || el.value || el.getAttribute('aria-label') ||
          el.getAttribute('placeholder') || '';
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
