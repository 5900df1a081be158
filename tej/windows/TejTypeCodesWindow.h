#pragma once

#include "tej/TejTypeCodes.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;
class TDatadeclaration;
class TejFormDialog;

// "Codes d'opération TEJ": the operation code of each withholding type and case, one row each, with the
// type's designation, the nature and the code's label. Insert or "Ajouter" adds a row, Enter, F2, a double
// click or "Modifier" changes the current one, Delete or "Supprimer" deletes it after a confirmation; the
// changes are made in a modal form that refuses a code out of the official list.
class TFrmtejcodes : public QWidget {
    Q_OBJECT
public:
    explicit TFrmtejcodes(TDatadeclaration &dm, QWidget *parent = nullptr);

    QTableWidget *codesGrid() const { return m_grid; }
    QLabel *statusLabel() const { return m_status; }

    // Reads the rows again, the cursor on the row of `type` and `cas` when given.
    void refresh(int type = 0, QChar cas = {});
    void addRow();
    void editRow();
    void deleteRow();
    // Wide enough to read the codes with their labels on a laptop's screen.
    QSize sizeHint() const override { return {900, 540}; }

signals:
    void codesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runDialog(const std::optional<TejTypeCode> &original);

    TDatadeclaration &m_dm;
    QTableWidget *m_grid;
    QLabel *m_status;
    std::vector<TejTypeCode> m_rows;
};

// The form of one row, not yet shown: `original` is the row changed, none for a new one. Accepting saves it.
TejFormDialog *newTejTypeCodeDialog(QWidget *parent, TDatadeclaration &dm,
                                    const std::optional<TejTypeCode> &original);
