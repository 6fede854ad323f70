#pragma once

#include <QSettings>
#include <QString>

// A program's own profile: named sections of keys and texts that stay from run to run, in a file
// of the desktop's configuration folder named for the program.
namespace gui {

class Profile {
 public:
  explicit Profile(const QString& program);

  [[nodiscard]] QString read(const QString& section, const QString& key,
                             const QString& fallback) const;
  /// Writes one key; an empty text is written too.
  void write(const QString& section, const QString& key, const QString& text);
  /// Puts what was written into the file. False when the file cannot be written.
  [[nodiscard]] bool save();

 private:
  QSettings settings_;
};

}  // namespace gui
