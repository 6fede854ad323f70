/*
 * Stores each text in QSettings under "section/key"; a missing key reads as the fallback, and save
 * syncs before it asks for the status, so that write errors show.
 */
#include "gui/profile.h"

namespace gui {

Profile::Profile(const QString& program) : settings_("Tarvix", program) {}

QString Profile::read(const QString& section, const QString& key, const QString& fallback) const {
  return settings_.value(section + "/" + key, fallback).toString();
}

void Profile::write(const QString& section, const QString& key, const QString& text) {
  settings_.setValue(section + "/" + key, text);
}

bool Profile::save() {
  settings_.sync();
  return settings_.status() == QSettings::NoError;
}

}  // namespace gui
