// SPDX-License-Identifier: MIT
#pragma once
// Message boxes by numeric style, behind an interface so that tests can answer them.
//
// Styles: 0 plain with OK, 16 stop icon with OK, 32 question icon with OK, 36 question icon with
// Yes and No, 48 exclamation icon with OK, 64 information icon with OK. The answer is 1 for OK,
// 6 for Yes and 7 for No. A line feed in the text breaks the line. What a box shows of a text or
// its details names each file in it by its characters (DisplayText); the texts handed in stay as
// they are.
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

namespace ui {

inline constexpr std::int16_t kAnswerOk = 1;

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // Without a title the box shows the application title.
    virtual std::int16_t Show(QWidget* parent, const std::u16string& text, std::int16_t style,
                              const std::optional<std::u16string>& title) = 0;
    // The same box with `details` behind a button that shows them; boxes that cannot show the
    // details show the box alone.
    virtual std::int16_t ShowWithDetails(QWidget* parent, const std::u16string& text,
                                         std::int16_t style,
                                         const std::optional<std::u16string>& title,
                                         const std::u16string& /*details*/) {
        return Show(parent, text, style, title);
    }
};

// Qt's message boxes; the standard buttons read in the language of the loaded translation.
class QtMessageBoxes : public MessageBoxes {
  public:
    std::int16_t Show(QWidget* parent, const std::u16string& text, std::int16_t style,
                      const std::optional<std::u16string>& title) override;
    std::int16_t ShowWithDetails(QWidget* parent, const std::u16string& text, std::int16_t style,
                                 const std::optional<std::u16string>& title,
                                 const std::u16string& details) override;
};

// The message boxes the program hands to its windows at start-up: Qt's, unless a test has put its
// own in place.
MessageBoxes& AppMessageBoxes();
// Puts `boxes` in place of the current ones for the lifetime of this object.
class ScopedMessageBoxes {
  public:
    explicit ScopedMessageBoxes(MessageBoxes& boxes);
    ~ScopedMessageBoxes();
    ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
    ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;

  private:
    MessageBoxes* previous_;
};

}  // namespace ui
