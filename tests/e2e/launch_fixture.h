#pragma once
// What the launch tests share: programs written into the test's disk, and the
// menu seen again after one of them.
#include <filesystem>
#include <string>
#include <string_view>

#include "session/expected_screen.h"
#include "session/kirovex_session.h"

namespace fs = std::filesystem;

inline std::string Script(const std::string& body) { return "#!/bin/sh\n" + body + "\n"; }

inline constexpr fs::perms kRunnable = fs::perms::owner_all;
inline constexpr fs::perms kNotRunnable = fs::perms::owner_read | fs::perms::owner_write;

// What the children print, so that a test knows the child's output is behind
// it: the menu seen after it is the repaint, not the screen of before.
inline constexpr std::string_view kChildMark = "child-was-here";

class LaunchTest : public KirovexTest {
 protected:
  // Presses the key and waits until the child has written its mark and the
  // menu has been painted after it.
  bool RunAndReturn(char key) {
    const std::size_t before = session->Output().size();
    session->TypeChar(static_cast<unsigned char>(key));
    return session->WaitFor([&] {
      return session->Output().find(kChildMark, before) != std::string::npos && WaitForMenu(*session, 0);
    }) && session->WaitForQuiet(0.2);
  }
  bool Exists(const std::string& name) const { return fs::exists(disk.Path() / name); }
};
