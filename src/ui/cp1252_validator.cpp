/*
 * Judges the whole candidate text as Acceptable or Invalid, never Intermediate, and leaves input
 * and position unchanged.
 */
#include "ui/cp1252_validator.h"

#include "storage/cp1252.h"

namespace ui {

Cp1252Validator::Cp1252Validator(QObject* parent) : QValidator(parent) {}

QValidator::State Cp1252Validator::validate(QString& input, int& /*position*/) const {
  return storage::IsCp1252Text(input.toStdString()) ? Acceptable : Invalid;
}

}  // namespace ui
