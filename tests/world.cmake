# World motion, the endless town, the kei car and collisions.
torvelin_add_test(world_tests NEEDS_SOUNDS
  SOURCES world_motion_test.cpp scenery_test.cpp kei_car_test.cpp collision_test.cpp
  LIBS torvelin_core)
