// Every text the rider sees, in English and Japanese. The hidden text `languageSwitch` picks the
// language: exactly "0" is English, anything else Japanese. Writers test it afresh for every text.
#pragma once

#include <string>
#include <vector>

enum class TMsg {
  Caption,
  Title,
  MissionGroup,
  RadioTestDrive,
  RadioRealDrive,
  RadioThird,
  ManualLine,
  CopyrightLine,
  FirstPrompt,
  SteerLeft,
  SteerRight,
  ThrottleUp,
  ThrottleDown,
  LineOfSightCamera,
  StandardCamera,
  LeftSideMirror,
  RightSideMirror,
  BrakeAtEngineStart,
  EngineStart,
  EngineStopPrompt,
  BrakeUp,
  BrakeDown,
  HighBeam,
  LowBeam,
  LampTestOn,
  LampTestOff,
  LeftSignalOn,
  LeftSignalOff,
  RightSignalOn,
  RightSignalOff,
  SoundOn,
  SoundOff,
  Horn,
  Fallen,
  CollisionBuilding2,
  CollisionBuilding3,
  CollisionBuilding4,
  CollisionBuilding5,
  CollisionBuilding6,
  CollisionBuilding7,
  CollisionBuilding8,
  CollisionBuilding9,
  CollisionConifer1,
  CollisionConifer2,
  CollisionBroadleaf1,
  CollisionBroadleaf2,
  CollisionKeiCar,
  QuitQuestion,
  Count
};

struct TTextPair {
  const char* English;
  const char* Japanese;
};

const TTextPair& TextPair(TMsg msg);
// The language rule on the text of `languageSwitch`.
bool IsEnglishText(const std::string& text1);
const char* Text(TMsg msg, bool english);

const std::vector<std::string>& KeyListLines(bool english);
const std::vector<std::string>& VersionLines(bool english);
// Lines joined with line breaks, as a dialog shows them.
std::string JoinLines(const std::vector<std::string>& lines);

// The fixed texts of the start screen and the version dialog.
extern const char* const kManualAddress;
extern const char* const kContactEmail;
extern const char* const kCopyright;
