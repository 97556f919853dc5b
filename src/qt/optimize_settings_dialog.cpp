/*
 * Builds a modal dialog from tables that tie each line edit to one member of the fields, so the
 * same table fills the edits and reads them back. The edits hold plain text: nothing is parsed
 * here, and `check` alone judges it. Each OK collects the widgets into a working copy, and the
 * caller's fields are overwritten only after a copy has passed. The routing sheet's settings are
 * shown in either case, but can be changed only when `objectiveOffered` is set.
 */
#include "qt/optimize_settings_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <vector>

namespace cellform::qt {

bool ExecOptimizeSettingsDialog(QWidget* parent, OptimizeSettingsFields& fields,
                                const std::function<std::string(const OptimizeSettingsFields&)>& check) {
    namespace field = optimize_field;
    QDialog dialog(parent);
    dialog.setObjectName("OptimizeSettings");
    dialog.setWindowTitle("進階最佳化");
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // The pointer to member names the field a row edits, so a new text setting needs only a new
    // entry in one of the tables below.
    struct Line {
        const char* objectName;
        const char* label;
        std::string OptimizeSettingsFields::*text;
    };
    const std::vector<Line> lines = {
        {"Edit_OptTimeLimit", field::kTimeLimit, &OptimizeSettingsFields::timeLimit},
        {"Edit_OptCells", field::kCells, &OptimizeSettingsFields::cells},
        {"Edit_OptMinCells", field::kMinCells, &OptimizeSettingsFields::minCells},
        {"Edit_OptMaxCells", field::kMaxCells, &OptimizeSettingsFields::maxCells},
        {"Edit_OptMinMachines", field::kMinMachines, &OptimizeSettingsFields::minMachines},
        {"Edit_OptMaxMachines", field::kMaxMachines, &OptimizeSettingsFields::maxMachines},
        {"Edit_OptMinParts", field::kMinParts, &OptimizeSettingsFields::minParts},
        {"Edit_OptMaxParts", field::kMaxParts, &OptimizeSettingsFields::maxParts},
        {"Edit_OptTogether", field::kTogether, &OptimizeSettingsFields::together},
        {"Edit_OptApart", field::kApart, &OptimizeSettingsFields::apart},
    };
    // edits[i] belongs to lines[i]; OK reads the texts back by that index, so exactly one edit is
    // pushed per line.
    std::vector<QLineEdit*> edits;
    for (const Line& line : lines) {
        auto* edit = new QLineEdit(QString::fromStdString(fields.*line.text), &dialog);
        edit->setObjectName(line.objectName);
        form->addRow(QString::fromUtf8(line.label), edit);
        edits.push_back(edit);
    }
    // The objective: a choice for a matrix from a routing sheet, the efficacy (shown, fixed) otherwise.
    auto* objective = new QComboBox(&dialog);
    objective->setObjectName("Cmb_OptObjective");
    for (const ObjectiveChoice& choice : kObjectiveChoices) {
        // The item's data is the objective's name, which is what the fields store; the label is
        // only for display.
        objective->addItem(QString::fromUtf8(choice.label),
                           QString::fromUtf8(std::string(optimize::ObjectiveName(choice.objective)).c_str()));
        // The item just added is the last one, hence count() - 1. If no name matches, the box
        // stays on its first item.
        if (fields.objective == optimize::ObjectiveName(choice.objective))
            objective->setCurrentIndex(objective->count() - 1);
    }
    objective->setEnabled(fields.objectiveOffered);
    if (!fields.objectiveOffered) objective->setToolTip("加權效能、搬運次數與成本需要途程表(開啟途程表…)");
    form->addRow(QString::fromUtf8(field::kObjective), objective);
    // The cost's fields, for a matrix from a routing sheet.
    const std::vector<Line> costLines = {
        {"Edit_OptMoveCost", field::kMoveCost, &OptimizeSettingsFields::moveCost},
        {"Edit_OptMaxPurchaseCost", field::kMaxPurchaseCost, &OptimizeSettingsFields::maxPurchaseCost},
        {"Edit_OptTargetUtilisation", field::kTargetUtilisation, &OptimizeSettingsFields::targetUtilisation},
    };
    std::vector<QLineEdit*> costEdits;
    for (const Line& line : costLines) {
        auto* edit = new QLineEdit(QString::fromStdString(fields.*line.text), &dialog);
        edit->setObjectName(line.objectName);
        // A disabled edit still holds its text, so OK reads the same value back and the field
        // passes through unchanged.
        edit->setEnabled(fields.objectiveOffered);
        form->addRow(QString::fromUtf8(line.label), edit);
        costEdits.push_back(edit);
    }
    auto* residual = new QCheckBox(QString::fromUtf8(field::kResidual), &dialog);
    residual->setObjectName("Chk_OptResidual");
    residual->setChecked(fields.residual);
    layout->addWidget(residual);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);

    // Starts as a full copy, so that members without a widget, such as `objectiveOffered`, reach
    // `check` and the caller with their values.
    OptimizeSettingsFields typed = fields;
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // OK runs this instead of accept(), since accepting at once would close the dialog before the
    // check. The references to locals hold because exec() below does not return until the dialog
    // has closed.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        for (std::size_t i = 0; i < lines.size(); ++i)
            typed.*lines[i].text = edits[i]->text().toStdString();
        for (std::size_t i = 0; i < costLines.size(); ++i)
            typed.*costLines[i].text = costEdits[i]->text().toStdString();
        typed.residual = residual->isChecked();
        typed.objective = objective->currentData().toString().toStdString();
        // An empty message means accepted. Otherwise the dialog stays open, and the next OK
        // collects every widget again.
        const std::string message = check(typed);
        if (message.empty()) {
            dialog.accept();
            return;
        }
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), QString::fromStdString(message),
                        QMessageBox::Ok, &dialog);
        box.exec();
    });
    if (dialog.exec() != QDialog::Accepted) return false;
    // Reached only after a passed check: a refused OK followed by Cancel has changed `typed` but
    // not the caller's fields.
    fields = typed;
    return true;
}

}  // namespace cellform::qt
