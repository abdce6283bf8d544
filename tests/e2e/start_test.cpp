#include "support/program/program_test.h"

TEST_F(ProgramTest, AStoredLoginLeadsToTheChats) {
    log_in();
    await_text("Maya Lindqvist");
    screenshot("main_window");
}
