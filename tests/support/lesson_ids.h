// The ids of the lessons the build ships, for the tests that count or ride them.
#pragma once

// The shipped lessons on a dry road, in the order the tests ride them.
inline const char* const kLessonIds[] = {"crossing-car", "oncoming-right-turn",
                                         "child-behind-parked-car", "sudden-braking-ahead"};
// Every lesson shipped: the dry ones, then each one's twin on a wet road (its id and "-wet").
inline const char* const kShippedLessonIds[] = {"crossing-car",
                                                "oncoming-right-turn",
                                                "child-behind-parked-car",
                                                "sudden-braking-ahead",
                                                "crossing-car-wet",
                                                "oncoming-right-turn-wet",
                                                "child-behind-parked-car-wet",
                                                "sudden-braking-ahead-wet"};
