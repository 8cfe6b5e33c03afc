#pragma once

#include <QString>

// What the person sees of a send while it runs: the window disables its send button and shows
// the status panel; the command line has nothing to show.
class SendProgress
{
public:
    virtual ~SendProgress() = default;
    // The exchange with the laboratory begins; status is the panel's line.
    virtual void sendStarted(const QString& status) = 0;
    // The exchange is over; the panel goes before anything is printed or shown.
    virtual void exchangeEnded() = 0;
    // The send is over, however it ended: the send button works again.
    virtual void sendEnded() = 0;
};
