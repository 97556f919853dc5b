#pragma once
// The settings dialog of "進階最佳化…": one line edit per field and a check box for the residual
// variant, OK and Cancel. The form decides: OK hands the fields to `check`, and a message it returns
// is shown in a message box while the dialog stays open with what was typed.
#include <functional>
#include <string>

#include "form/optimize_settings.h"

class QWidget;

namespace cellform::qt {

// True (fields updated) when OK was pressed and `check` accepted the fields; false on Cancel or the
// close box (fields unchanged).
bool ExecOptimizeSettingsDialog(QWidget* parent, OptimizeSettingsFields& fields,
                                const std::function<std::string(const OptimizeSettingsFields&)>& check);

}  // namespace cellform::qt
