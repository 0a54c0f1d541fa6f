#include "headless/event_recorder.h"

#include <sstream>

namespace morvane::headless {
namespace {

std::string Numbers(std::int16_t a, std::int16_t b) {
  return std::to_string(a) + " " + std::to_string(b);
}

std::string Pointer(std::int16_t button, std::int16_t shift, float x, float y) {
  std::ostringstream out;
  out << button << ' ' << shift << ' ' << x << ' ' << y;
  return out.str();
}

}  // namespace

std::string ImageName(const std::shared_ptr<cImage>& img) {
  return img != nullptr ? img->ID() : "Nothing";
}

void EventRecorder::Record(const std::string& name, std::string arguments,
                           std::shared_ptr<cImage>* img) {
  events_.push_back(arguments.empty() ? name : name + " " + arguments);
  if (const auto run = handler) run(name, img);
}

void EventRecorder::KeyDown(std::int16_t KeyCode, std::int16_t Shift) {
  Record("KeyDown", Numbers(KeyCode, Shift), nullptr);
}

void EventRecorder::KeyUp(std::int16_t KeyCode, std::int16_t Shift) {
  Record("KeyUp", Numbers(KeyCode, Shift), nullptr);
}

void EventRecorder::MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) {
  Record("MouseMove", Pointer(Button, Shift, X, Y), nullptr);
}

void EventRecorder::MouseDown(std::shared_ptr<cImage>& Img, std::int16_t Button, std::int16_t Shift,
                              float X, float Y) {
  Record("MouseDown", ImageName(Img) + " " + Pointer(Button, Shift, X, Y), &Img);
}

void EventRecorder::MouseUp(std::shared_ptr<cImage>& Img, std::int16_t Button, std::int16_t Shift,
                            float X, float Y) {
  Record("MouseUp", ImageName(Img) + " " + Pointer(Button, Shift, X, Y), &Img);
}

void EventRecorder::Click(std::shared_ptr<cImage>& Img) {
  Record("Click", ImageName(Img), &Img);
}

void EventRecorder::DblClick(std::shared_ptr<cImage>& Img) {
  Record("DblClick", ImageName(Img), &Img);
}

void EventRecorder::HitTest(std::shared_ptr<cImage>& Img) {
  Record("HitTest", ImageName(Img), &Img);
}

void EventRecorder::SelChanged(std::shared_ptr<cImage>& Img) {
  Record("SelChanged", ImageName(Img), &Img);
}

}  // namespace morvane::headless
