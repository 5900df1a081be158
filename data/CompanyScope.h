#pragma once

#include <QString>

class Dataset;

// The company and fiscal year a company-scoped dataset covers: its statements name them ":code" and
// ":exercice", and the numbering and starting values of its new rows are taken within them.
struct CompanyScope {
    static constexpr const char *kCodeParam = "code";
    static constexpr const char *kYearParam = "exercice";

    QString code;     // declarant code, 12 characters
    QString exercice; // fiscal year, four digits

    bool isSet() const { return !code.isEmpty() || !exercice.isEmpty(); }
    bool operator==(const CompanyScope &) const = default;
};
