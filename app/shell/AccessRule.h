#pragma once

#include <QString>
#include <QStringList>

namespace jq5m {

// The udev rule that lets the user at the computer open JQ5M keyboards.
struct AccessRule {
    QString path;
    bool installed = false;  // where udev reads it; otherwise a shipped copy still to install
};

// The rule in the first of `udevFolders` that holds it; otherwise the first of `shippedCopies`
// that exists, or the first of them when none does.
AccessRule FindAccessRule(const QStringList& udevFolders, const QStringList& shippedCopies);
// The same on this system: udev's own folders, then the copies shipped beside an installed
// program and in the sources it was built from.
AccessRule FindAccessRule();

// The shell command that puts the rule to work: installs a shipped copy where udev reads it,
// then reloads udev's rules and applies them to the devices present.
QString AccessRuleCommand(const AccessRule& rule);

}  // namespace jq5m
