#pragma once
// 電子メール送信 of the direct-mail menu: one message to each recipient with a
// usable address, from a chosen mail text with its placeholders filled in.
// Directly: a POP3 log-in, then SMTP, the first message tried up to six times.
// Through the mail program: the system's sendmail. Both run to their end under the
// progress window (directly, from the log-in on), the network beside the screens;
// nothing is written.
#include <functional>

// Directly through the shop's mail servers.
void gprcMailSend();
// Through the system's mail program; the direct-mail menu is hidden meanwhile.
void mprcMapiSend();

// Hangs up an open dial-up line after direct sending: this system keeps none,
// so it answers True unless a test stands in.
bool gfunRasHangUp();
std::function<bool()> setRasHangUp(std::function<bool()> hangUp);

// The pause before the first message is sent again, in milliseconds; nullptr
// puts back the real one, which blocks the thread as the sending does.
using MailPause = std::function<void(int ms)>;
MailPause setMailPause(MailPause pause);
