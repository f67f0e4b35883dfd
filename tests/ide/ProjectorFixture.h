#pragma once

#include "ide/MainWindowFixture.h"

#include "editing/ProjectorScale.h"
#include "ide/main/ProjectorMode.h"

#include <QCoreApplication>

// A main window whose projector mode the test switches; the mode is off again afterwards.
class TProjectorFixture : public TMainWindowFixture
{
protected:
    void TearDown() override
    {
        // The settings file is shared by the tests that follow: they start in the normal mode.
        if (Window)
        {
            Window->Projector->SetOn(false);
            Window->Projector->SetFactor(TProjectorScale::kDefaultFactor);
        }
        TMainWindowFixture::TearDown();
    }

    static void Settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};
