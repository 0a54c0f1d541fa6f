// An event sink that records the control's events in order, each as one line of text, and lets
// a test or a script run code of its own inside each event, as a host's handler would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <morvane/control/events.h>

namespace morvane::headless {

class EventRecorder final : public EventSink {
 public:
  // Called after each event is recorded, with the event's name and, for the events that carry
  // one, the handler's Img (which the code may assign to); null for the others.
  std::function<void(const std::string& name, std::shared_ptr<cImage>* img)> handler;

  // "MouseDown 03203208 1 0 15 20": the name, then the arguments; an image by its ID or
  // "Nothing".
  const std::vector<std::string>& events() const { return events_; }
  void clear() { events_.clear(); }

  void KeyDown(std::int16_t KeyCode, std::int16_t Shift) override;
  void KeyUp(std::int16_t KeyCode, std::int16_t Shift) override;
  void MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
  void MouseDown(std::shared_ptr<cImage>& Img, std::int16_t Button, std::int16_t Shift, float X,
                 float Y) override;
  void MouseUp(std::shared_ptr<cImage>& Img, std::int16_t Button, std::int16_t Shift, float X,
               float Y) override;
  void Click(std::shared_ptr<cImage>& Img) override;
  void DblClick(std::shared_ptr<cImage>& Img) override;
  void HitTest(std::shared_ptr<cImage>& Img) override;
  void SelChanged(std::shared_ptr<cImage>& Img) override;

 private:
  void Record(const std::string& name, std::string arguments, std::shared_ptr<cImage>* img);

  std::vector<std::string> events_;
};

// How the recorder writes an image argument: its ID, or "Nothing".
std::string ImageName(const std::shared_ptr<cImage>& img);

}  // namespace morvane::headless
