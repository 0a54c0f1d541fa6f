// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "gdk-pixbuf/pixbuf_animation.h"

#include <cassert>
#include <cstdint>

namespace morvane::pixbuf {
namespace {

// Plays timed frames in a loop as a GdkPixbufAnimation. NewAnimation fills a Timeline with frame
// references, steps and the time at which each step starts. Each iterator holds a reference to its
// animation and has its own start time and place in the round. Advance moves that place with the
// clock, and Pixbuf and DelayTime answer from where Iter or the last Advance left it. The clock is
// in microseconds, the timeline in milliseconds.
struct Timeline {
  std::vector<GdkPixbuf*> frames;  // one reference each
  std::vector<AnimationStep> steps;
  std::vector<std::int64_t> step_starts;  // milliseconds from the start of a round
  std::int64_t round = 0;                 // milliseconds of all the steps

  // The step shown at milliseconds into a round.
  std::size_t StepAt(std::int64_t milliseconds) const {
    // A step begins exactly at its start: with steps of 100, 50 and 200 ms the starts are 0, 100
    // and 150, so 149 gives step 1 and 150 gives step 2.
    std::size_t step = 0;
    while (step + 1 < steps.size() && step_starts[step + 1] <= milliseconds) ++step;
    return step;
  }
};

// A null time means now. The seconds are widened first, so the product does not overflow where
// long has 32 bits.
std::int64_t Microseconds(const GTimeVal* time) {
  return time != nullptr ? std::int64_t{time->tv_sec} * G_USEC_PER_SEC + time->tv_usec
                         : g_get_real_time();
}

// The parent instance must come first, because GObject casts between the two. GObject allocates
// the struct without running C++ constructors, so the timeline is a pointer, made in init and
// deleted in finalize.
struct Animation {
  GdkPixbufAnimation parent_instance;
  Timeline* timeline;
};
struct AnimationClass {
  GdkPixbufAnimationClass parent_class;
};
struct AnimationIter {
  GdkPixbufAnimationIter parent_instance;
  Animation* animation;     // a reference
  std::int64_t start;       // microseconds
  std::int64_t into_round;  // milliseconds into the round at the last advance
  std::size_t step;         // shown at the last advance
};
struct AnimationIterClass {
  GdkPixbufAnimationIterClass parent_class;
};

// These macros define the get_type functions and parent_class pointers, and call the init and
// class_init functions by these exact names.
G_DEFINE_TYPE(Animation, morvane_animation, GDK_TYPE_PIXBUF_ANIMATION)
G_DEFINE_TYPE(AnimationIter, morvane_animation_iter, GDK_TYPE_PIXBUF_ANIMATION_ITER)

Animation* AsAnimation(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, morvane_animation_get_type(), Animation);
}
AnimationIter* AsIter(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, morvane_animation_iter_get_type(), AnimationIter);
}

void morvane_animation_init(Animation* animation) {
  animation->timeline = new Timeline;
}

// Drops the frame references before the timeline that lists them. The parent's finalize comes
// last, as an object's own fields must be released before it.
void AnimationFinalize(GObject* object) {
  Animation* animation = AsAnimation(object);
  for (GdkPixbuf* frame : animation->timeline->frames) g_object_unref(frame);
  delete animation->timeline;
  G_OBJECT_CLASS(morvane_animation_parent_class)->finalize(object);
}

gboolean IsStaticImage(GdkPixbufAnimation* /*animation*/) {
  return FALSE;
}

// Borrowed, as gdk-pixbuf's own animations give it.
GdkPixbuf* StaticImage(GdkPixbufAnimation* animation) {
  // The first step may show a frame other than frame 0. This relies on steps not being empty.
  const Timeline& timeline = *AsAnimation(animation)->timeline;
  return timeline.frames[timeline.steps.front().frame];
}

// One frame is enough to measure, as all have the same size. Either pointer may be null.
void Size(GdkPixbufAnimation* animation, int* width, int* height) {
  GdkPixbuf* first = StaticImage(animation);
  if (width != nullptr) *width = gdk_pixbuf_get_width(first);
  if (height != nullptr) *height = gdk_pixbuf_get_height(first);
}

GdkPixbufAnimationIter* Iter(GdkPixbufAnimation* animation, const GTimeVal* start_time) {
  auto* iter = AsIter(g_object_new(morvane_animation_iter_get_type(), nullptr));
  // Keeps the timeline alive for as long as the iterator; IterFinalize gives the reference back.
  iter->animation = AsAnimation(g_object_ref(animation));
  iter->start = Microseconds(start_time);
  iter->into_round = 0;
  iter->step = 0;
  return GDK_PIXBUF_ANIMATION_ITER(iter);
}

void morvane_animation_class_init(AnimationClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = AnimationFinalize;
  GdkPixbufAnimationClass* animation = GDK_PIXBUF_ANIMATION_CLASS(klass);
  animation->is_static_image = IsStaticImage;
  animation->get_static_image = StaticImage;
  animation->get_size = Size;
  animation->get_iter = Iter;
}

void morvane_animation_iter_init(AnimationIter* /*iter*/) {}

void IterFinalize(GObject* object) {
  g_object_unref(AsIter(object)->animation);
  G_OBJECT_CLASS(morvane_animation_iter_parent_class)->finalize(object);
}

// What is left of the step shown, in milliseconds: then the next one shows.
int DelayTime(GdkPixbufAnimationIter* object) {
  const AnimationIter& iter = *AsIter(object);
  const Timeline& timeline = *iter.animation->timeline;
  // With steps of 100 and 50 ms, 120 ms into the round is step 1, which ends at 150, so 30 ms are
  // left. The result stays above 0, as Advance picks a step that ends after into_round.
  const std::int64_t end = timeline.step_starts[iter.step] + timeline.steps[iter.step].milliseconds;
  return static_cast<int>(end - iter.into_round);
}

GdkPixbuf* Pixbuf(GdkPixbufAnimationIter* object) {
  const AnimationIter& iter = *AsIter(object);
  const Timeline& timeline = *iter.animation->timeline;
  return timeline.frames[timeline.steps[iter.step].frame];
}

gboolean OnCurrentlyLoadingFrame(GdkPixbufAnimationIter* /*iter*/) {
  return FALSE;
}

gboolean Advance(GdkPixbufAnimationIter* object, const GTimeVal* current_time) {
  AnimationIter& iter = *AsIter(object);
  const Timeline& timeline = *iter.animation->timeline;
  const std::int64_t now = Microseconds(current_time);
  // A clock set back starts the animation again from there.
  if (now < iter.start) iter.start = now;
  // With a round of 350 ms, 1060 ms after the start is 10 ms into the fourth round. The round must
  // not be 0, which steps longer than 0 ensure.
  iter.into_round = (now - iter.start) / 1000 % timeline.round;
  const std::size_t step = timeline.StepAt(iter.into_round);
  // Frames are compared, not steps, so moving between two steps that show the same frame reports
  // no change. This needs the old iter.step, so it comes before the assignment.
  const bool changed = timeline.steps[step].frame != timeline.steps[iter.step].frame;
  iter.step = step;
  return changed;
}

void morvane_animation_iter_class_init(AnimationIterClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = IterFinalize;
  GdkPixbufAnimationIterClass* iter = GDK_PIXBUF_ANIMATION_ITER_CLASS(klass);
  iter->get_delay_time = DelayTime;
  iter->get_pixbuf = Pixbuf;
  iter->on_currently_loading_frame = OnCurrentlyLoadingFrame;
  iter->advance = Advance;
}

}  // namespace

// The caller keeps its own references to the frames and receives a new reference to the animation.
GdkPixbufAnimation* NewAnimation(const std::vector<GdkPixbuf*>& frames,
                                 const std::vector<AnimationStep>& steps) {
  assert(!steps.empty() && "an animation has a step");
  Animation* animation = AsAnimation(g_object_new(morvane_animation_get_type(), nullptr));
  Timeline& timeline = *animation->timeline;
  for (GdkPixbuf* frame : frames) timeline.frames.push_back(GDK_PIXBUF(g_object_ref(frame)));
  timeline.steps = steps;
  // Each start is the sum of the steps before it: 100, 50 and 200 ms give starts 0, 100 and 150
  // and a round of 350.
  for (const AnimationStep& step : steps) {
    assert(step.frame < frames.size() && step.milliseconds > 0 && "a step shows a frame a while");
    timeline.step_starts.push_back(timeline.round);
    timeline.round += step.milliseconds;
  }
  return GDK_PIXBUF_ANIMATION(animation);
}

}  // namespace morvane::pixbuf
