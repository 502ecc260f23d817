# The sound: the WAV reader, the mixer rendered into buffers, and the players' promises held by
# both the headless players and the mixer's. No sound device: tests/sound.cmake hears the program.
torvelin_add_test(audio_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_test.cpp ${CMAKE_CURRENT_LIST_DIR}/wav_test.cpp
  LIBS torvelin_audio torvelin_core)
