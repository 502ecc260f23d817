// The main of the test programs that start the real program under a virtual X server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <xcb/xcb.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // The virtual X server resets whenever its last client leaves, as it does between two cases
  // here, and a program that starts during the reset cannot connect ("no X server answers",
  // "could not connect to display"), which a busy machine makes likely. Staying connected for
  // the whole run keeps the server from resetting.
  xcb_connection_t* keepServerUp = xcb_connect(nullptr, nullptr);
  const int status = RUN_ALL_TESTS();
  xcb_disconnect(keepServerUp);
  return status;
}
