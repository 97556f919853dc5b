/*
 * Builds the main form with silent dialogs and expects zero machines.
 */
#include <gtest/gtest.h>

#include "ui/form/frm_main.h"

TEST(Smoke, FormStarts) {
    cellform::SilentDialogs d;
    cellform::TFrm_Main form(d);
    EXPECT_EQ(form.MachineCount, 0);
}
