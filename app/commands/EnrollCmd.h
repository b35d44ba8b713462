#pragma once

#include "app/commands/GeneralCmd.h"

// Asks the panel to enrol this keypad. The panel answers 2 at once when
// enrolment is under way (inProgress(); the success tone, no popup; the
// command itself ends as failed) and reports the outcome later through its
// enrolment status, which the enrolment page follows.
class EnrollCmd : public GeneralCmd
{
    Q_OBJECT

public:
    // Result of a request the panel has taken and is working on.
    static constexpr int ResultUnderWay = 2;

    EnrollCmd(PageManager* manager, QObject* parent);

    void resultFeedback(int code) override;

public slots:
    void enrollResult(int result);

signals:
    void inProgress();

protected:
    bool fn(const QString& code) override;
};
