#pragma once

// The label screens on a panel without protocol (FakePanel, with a real
// codec), the settings object on it and a stub page manager. Header-only.

#include "app/framework/Settings.h"
#include "secpanel/MerlCodec.h"
#include "tests/support/FakePanel.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TempRoot.h"

#include <QAbstractButton>
#include <QtTest>

struct LabelRig
{
    LabelRig()
    {
        panel.panelCodec = codec;
    }
    ~LabelRig() { delete codec; }

    // A label as the panel reports it.
    void fromPanel(int type, int index, QString text) { emit panel.labelChangedFromPanel(type, index, text); }

    template <typename T = QAbstractButton>
    static T* child(const QObject* parent, const QString& name)
    {
        auto* found = parent->findChild<T*>(name);
        if (!found)
            qFatal("no %s", qPrintable(name));
        return found;
    }

    TempRoot root;   // the settings stores, fresh for each test
    MerlCodec* codec = new MerlCodec(QStringLiteral("en"));
    FakePanel panel;
    Settings settings{&panel};
    StubPageManager manager{&panel};
};
