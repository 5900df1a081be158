#pragma once

#include <QWidget>

class QLabel;
class TDatadeclaration;

// "Talvane": the program's version, the database in use, and whether that database lacks what this version
// adds to it (the check talvane-cli upgrade-db makes).
class TFrmapropos : public QWidget {
    Q_OBJECT
public:
    explicit TFrmapropos(TDatadeclaration &dm, QWidget *parent = nullptr);
    QLabel *details() const { return m_details; }

private:
    QLabel *m_details;
};
