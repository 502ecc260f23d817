// The program's own colours around the form, each written here once: the report desk reads them
// in C++, and every QML view as the context property `theme` (ThemeForQml, set on the window's
// engine before any view is built).
#pragma once

#include <QString>
#include <QVariantMap>

namespace theme {
inline constexpr const char* kLine = "#dadde2";     // frames and the rules between rows
inline constexpr const char* kChosen = "#96147a";   // the chosen row, its number and its frame
inline constexpr const char* kPassed = "#1f7a3a";   // a lesson or a hazard passed
inline constexpr const char* kHazard = "#1878aa";   // a hazard's number in the findings
inline constexpr const char* kFinding = "#de6000";  // a finding's number
// The grades A to D, and the colour of every grade below D (and of what was not passed).
inline constexpr const char* kGrades[] = {"#2e9a4e", "#7aa629", "#d9a21b", "#e0701c", "#c93131"};
inline constexpr const char* kGradeBelow = kGrades[4];
}  // namespace theme

inline QString GradeColour(char grade) {
  const int i = grade >= 'A' && grade <= 'D' ? grade - 'A' : 4;
  return QString::fromLatin1(theme::kGrades[i]);
}

inline QVariantMap ThemeForQml() {
  const auto c = [](const char* colour) { return QString::fromLatin1(colour); };
  return {{QStringLiteral("line"), c(theme::kLine)},
          {QStringLiteral("chosen"), c(theme::kChosen)},
          {QStringLiteral("passed"), c(theme::kPassed)},
          {QStringLiteral("hazard"), c(theme::kHazard)},
          {QStringLiteral("finding"), c(theme::kFinding)},
          {QStringLiteral("gradeA"), c(theme::kGrades[0])},
          {QStringLiteral("gradeBelow"), c(theme::kGradeBelow)}};
}
