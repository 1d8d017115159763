#pragma once
// TLocalizer: the language files applied to the windows. A window's section
// (named by its objectName) holds property paths relative to it: names of
// controls (found by objectName among its descendants) and properties joined
// by ".", the last one set from the value. The program's property names
// (Caption, Hint, Items, Lines, Text, Font.Name, Font.Size, Font.Color,
// Font.Style, Color, Visible, Enabled, Width, Height, Left, Top) map onto
// Qt's; any other name is a Qt property of the control, set through the
// meta-object system (an integer property takes a colour name as clRed).
//
// Callers may rely on: a key that names nothing, or a value that does not
// convert, changes nothing; no value can hide, disable, move or resize a
// window, move a control out of its parent or make a font unreadable; a
// translation of all windows draws nothing itself, so each window is
// redrawn once, by the event loop. The language choice itself (locale,
// file, stored identifier) is the core's Localizer.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "localization/localizer.h"  // the core's language choice

namespace orv::gui {

class TLocalizer : public QObject {
  Q_OBJECT

 public:
  explicit TLocalizer(Localizer& core, QObject* parent = nullptr);
  // Writes the choice into the settings file, as every exit does.
  ~TLocalizer() override;

  Localizer& core() { return core_; }
  std::int32_t LocaleID() const { return core_.LocaleID(); }
  void SetLocaleID(std::int32_t id);

  // The windows TranslateAll reaches, in the order they were made.
  void AddWindow(QWidget* window);
  const std::vector<QPointer<QWidget>>& windows() const { return windows_; }

  // The window's section of the current language file, framed by
  // BeforeTranslation and AfterTranslation (which run also without a file).
  void Translate(QWidget* window);
  void TranslateAll();
  // The window's section applied to part alone (part itself or controls
  // inside it), without BeforeTranslation and AfterTranslation: for a part
  // of a window made after the window took its language.
  void TranslatePart(QWidget* window, QWidget* part);
  // Sets one property of root by its path; false when nothing was set.
  static bool TranslateProperty(QObject* root, const QString& path, const QString& value);

  std::function<void(QObject* sender)> BeforeTranslation;
  std::function<void(QObject* sender)> AfterTranslation;

  // The stored choice from the settings file, and back. "Load settings ..."
  // and "Save settings ..." pass their own file, for this one call.
  void LoadSettings();
  void SaveSettings();
  void LoadSettingsFrom(const std::string& path);
  void SaveSettingsTo(const std::string& path);

 signals:
  // LocaleID may have changed (a pick, a load): language lists show it.
  void localeChanged();

 private:
  void translate(QWidget* window, const std::optional<LanguageFile>& file);

  Localizer& core_;
  std::vector<QPointer<QWidget>> windows_;
};

// A colour value of a language file: a number (decimal, or hexadecimal
// after "$" or "0x") or a colour name such as clRed or clBtnFace, without
// regard to case; the stored form 0x00BBGGRR or a system-colour code.
std::optional<std::int32_t> ColorFromText(const QString& text);

}  // namespace orv::gui
