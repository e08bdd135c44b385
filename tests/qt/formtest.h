// The fixture of the offscreen form tests: an application, a headless UiHost
// and the Qt dialog host, and Mit, which works a form once it is the modal window.
#pragma once

#include "dialogs/qt/dialoghost_qt.h"
#include "platform/uihost.h"

#include "qtargs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

class QtFormTest : public ::testing::Test {
  protected:
    std::unique_ptr<QApplication> app;
    kalw::HeadlessUiHost ui;
    kalw::QtDialogHost dialoge;

    void SetUp() override {
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        ui.echoToStderr = false;
        kalw::SetUi(&ui);
        kalw::SetDialogs(&dialoge);
    }
    void TearDown() override {
        kalw::SetDialogs(nullptr);
        kalw::SetUi(nullptr);
        app.reset();
    }
    // Runs the model's own DoModal; tun acts on the form once it is the modal window.
    template <class Form, class Modell> static int Mit(Modell& modell, std::function<void(Form&)> tun) {
        bool gesehen = false;
        QTimer::singleShot(0, [&] {
            auto* form = dynamic_cast<Form*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, form);
            gesehen = true;
            tun(*form);
        });
        const int rc = modell.DoModal();
        EXPECT_TRUE(gesehen);
        return rc;
    }
};
