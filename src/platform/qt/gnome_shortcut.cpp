/*
 * Adds or updates one custom shortcut in GNOME's settings by running the gsettings program and
 * reading what it prints. Write gets the list of shortcut paths, picks the entry to use, sets its
 * name, command and binding, and adds its path to the list if it is not there yet. The Variant
 * functions translate between plain strings and the GVariant text that gsettings reads and prints.
 * Each run blocks the caller, and Write makes several, one after another.
 */
#include "platform/qt/gnome_shortcut.h"

#include <QProcess>
#include <QStringList>
#include <algorithm>

#include "platform/common/hotkey_keysym.h"
#include "platform/qt/qt_text.h"

namespace parleon {
namespace {

constexpr std::string_view kListSchema = "org.gnome.settings-daemon.plugins.media-keys";
constexpr std::string_view kListKey = "custom-keybindings";
constexpr std::string_view kEntrySchema =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
// The settings tool answers at once; a hung one must not hold the window.
constexpr int kToolTimeoutMs = 3000;

// What one run of the settings tool printed, or why it failed.
struct ToolAnswer {
  bool ok = false;
  std::string text;  // the output without its line end when ok, else the reason
};

// Runs gsettings directly, without a shell, so values need GVariant quoting but no shell quoting
// on the way. Each wait has its own limit: a start, a finish and the finish after a kill can
// together take three times kToolTimeoutMs.
ToolAnswer RunSettingsTool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral("gsettings"), arguments);
  if (!tool.waitForStarted(kToolTimeoutMs)) return {false, "gsettings could not be started"};
  if (!tool.waitForFinished(kToolTimeoutMs)) {
    tool.kill();
    tool.waitForFinished(kToolTimeoutMs);
    return {false, "gsettings " + arguments.join(' ').toStdString() + " did not finish"};
  }
  if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
    return {false, "gsettings " + arguments.join(' ').toStdString() + ": " +
                       tool.readAllStandardError().trimmed().toStdString()};
  }
  return {true, tool.readAllStandardOutput().trimmed().toStdString()};
}

// The entry schema has no fixed place in the settings, so gsettings needs the path after a colon:
// "schema:path".
QString EntrySchema(std::string_view path) {
  return ToQString(std::string(kEntrySchema) + ":" + std::string(path));
}

// The path of the shortcut that already has Parleon's name, else Parleon's own path.
std::string ParleonEntryPath(const std::vector<std::string>& paths) {
  // Costs one run of the tool for each path until a name matches. An entry whose name cannot be
  // read is passed over. The path returned at the end may already be in the list, which Write
  // checks.
  for (const std::string& path : paths) {
    const ToolAnswer name = RunSettingsTool({"get", EntrySchema(path), "name"});
    if (name.ok && ReadVariantString(name.text) == kGnomeShortcutName) return path;
  }
  return std::string(kGnomeShortcutPath);
}

// Reads one quoted string at text[at], moving at past it; nullopt when there is none.
std::optional<std::string> ReadQuoted(std::string_view text, size_t& at) {
  // Both quotes count, because GVariant prints a string that holds a single quote in double
  // quotes: "it's". The closing quote must be the same as the opening one.
  if (at >= text.size() || (text[at] != '\'' && text[at] != '"')) return std::nullopt;
  const char quote = text[at++];
  std::string value;
  while (at < text.size() && text[at] != quote) {
    if (text[at] == '\\') {
      if (++at >= text.size()) return std::nullopt;
      // Other escapes, such as \n, are refused rather than misread, and the whole text then counts
      // as unreadable.
      if (text[at] != '\\' && text[at] != '\'' && text[at] != '"') return std::nullopt;
    }
    value += text[at++];
  }
  if (at >= text.size()) return std::nullopt;
  ++at;
  return value;
}

void SkipBlanks(std::string_view text, size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
}

}  // namespace

std::string GnomeBinding(const Hotkey& hotkey) {
  return std::string(hotkey.ctrl ? "<Control>" : "") + (hotkey.alt ? "<Alt>" : "") +
         (hotkey.shift ? "<Shift>" : "") + HotkeyKeysymName(hotkey.key);
}

std::string QuotedCommandLine(std::span<const std::string> arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += '\'';
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'. An empty argument becomes '' and so still
    // counts as one.
    for (const char c : argument) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

std::string VariantString(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    // These are the escapes ReadQuoted undoes, so a string written here reads back the same.
    if (c == '\\' || c == '\'') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

std::string VariantStrings(std::span<const std::string> texts) {
  std::string array = "[";
  for (const std::string& text : texts) {
    // The array is longer than its bracket once it holds a string, so the first one gets no comma.
    array += (array.size() > 1 ? ", " : "") + VariantString(text);
  }
  return array + "]";
}

std::optional<std::vector<std::string>> ReadVariantStrings(std::string_view text) {
  // GVariant prints an empty array with its type, since "[]" alone would not tell what it holds.
  if (text == "@as []") return std::vector<std::string>{};
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
  std::vector<std::string> strings;
  size_t at = 1;
  SkipBlanks(text, at);
  // The index stays in range because the last character is known to be "]": blanks end there at
  // the latest, and a string that runs over it has no closing quote and is refused.
  while (text[at] != ']') {
    std::optional<std::string> value = ReadQuoted(text, at);
    if (!value) return std::nullopt;
    strings.push_back(std::move(*value));
    SkipBlanks(text, at);
    if (at < text.size() && text[at] == ',') {
      ++at;
      SkipBlanks(text, at);
    } else if (at >= text.size() || text[at] != ']') {
      return std::nullopt;
    }
  }
  // The bracket that ended the loop must be the last character: "['a'] ]" is refused.
  if (at != text.size() - 1) return std::nullopt;
  return strings;
}

std::optional<std::string> ReadVariantString(std::string_view text) {
  size_t at = 0;
  std::optional<std::string> value = ReadQuoted(text, at);
  if (at != text.size()) return std::nullopt;
  return value;
}

// The tool prints "false" for a key that is locked, and fails when the schema is missing; both
// give false.
bool GnomeShortcut::Available() {
  const ToolAnswer writable =
      RunSettingsTool({"writable", ToQString(kListSchema), ToQString(kListKey)});
  return writable.ok && writable.text == "true";
}

std::string GnomeShortcut::Write(const Hotkey& hotkey, std::span<const std::string> command) {
  const ToolAnswer list = RunSettingsTool({"get", ToQString(kListSchema), ToQString(kListKey)});
  if (!list.ok) return list.text;
  std::optional<std::vector<std::string>> paths = ReadVariantStrings(list.text);
  // A list that cannot be read is left as it is, so that no shortcut of the user's is lost.
  if (!paths) return "the list of custom shortcuts reads " + list.text;
  const std::string path = ParleonEntryPath(*paths);
  // The command is quoted twice, first for GNOME's splitting and then as a GVariant string: the
  // argument a becomes 'a' and then '\'a\''.
  const std::pair<std::string_view, std::string> entry[] = {
      {"name", VariantString(kGnomeShortcutName)},
      {"command", VariantString(QuotedCommandLine(command))},
      {"binding", VariantString(GnomeBinding(hotkey))},
  };
  // The entry is filled in before its path joins the list, so a failure here leaves the list
  // unchanged, though keys already set stay set.
  for (const auto& [key, value] : entry) {
    const ToolAnswer set =
        RunSettingsTool({"set", EntrySchema(path), ToQString(key), ToQString(value)});
    if (!set.ok) return set.text;
  }
  if (std::find(paths->begin(), paths->end(), path) != paths->end()) return {};
  paths->push_back(path);
  const ToolAnswer set = RunSettingsTool(
      {"set", ToQString(kListSchema), ToQString(kListKey), ToQString(VariantStrings(*paths))});
  return set.ok ? std::string() : set.text;
}

}  // namespace parleon
