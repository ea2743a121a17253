#pragma once

namespace tollix {

// What the tray menu and the application commands need of the updater.
class UpdateCommands
{
public:
    virtual ~UpdateCommands() = default;
    // An update is ready or available and its banner was not dismissed.
    virtual bool updateReady() const = 0;
    virtual void restartToUpdate() = 0;
    // A check can be started now.
    virtual bool canCheck() const = 0;
    virtual void checkForUpdates() = 0;
};

} // namespace tollix
