// The windows every part of the program shares, created once in this order:
// sounds, error window, question window, busy window, about box, input box.
#pragma once

#include <QStringList>
#include <memory>

namespace qc {

class TSounds;
class TErrBox;
class TAlertBox;
class TBusyBee;
class TAboutBox;
class TInBox;

class MessageWindows {
  public:
    explicit MessageWindows(const QStringList& soundFolders);
    ~MessageWindows();
    MessageWindows(const MessageWindows&) = delete;
    MessageWindows& operator=(const MessageWindows&) = delete;

    TSounds& Sounds() { return *sounds_; }
    TErrBox& Errors() { return *errors_; }
    TAlertBox& Alerts() { return *alerts_; }
    TBusyBee& Busy() { return *busy_; }
    TAboutBox& About() { return *about_; }
    TInBox& InBox() { return *inbox_; }

  private:
    std::unique_ptr<TSounds> sounds_;
    std::unique_ptr<TErrBox> errors_;
    std::unique_ptr<TAlertBox> alerts_;
    std::unique_ptr<TBusyBee> busy_;
    std::unique_ptr<TAboutBox> about_;
    std::unique_ptr<TInBox> inbox_;
};

}  // namespace qc
