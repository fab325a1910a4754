// Where the reference-data loaders report what went wrong while reading their
// files. The calculator window shows each message in its error window; the
// terminal calculator prints it. "|" separates the lines of a message.
#pragma once

#include <string>
#include <vector>

namespace qc {

class MessageSink {
  public:
    virtual ~MessageSink() = default;
    // Shows one finished message at once.
    virtual void Show(const std::string& message) = 0;
};

// Keeps the messages in the order they came, for a caller that shows them
// later (or a test that checks them).
class MessageList : public MessageSink {
  public:
    void Show(const std::string& message) override { messages_.push_back(message); }
    const std::vector<std::string>& Messages() const { return messages_; }

  private:
    std::vector<std::string> messages_;
};

}  // namespace qc
