#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "system/shared_memory.h"
#include "system/wait.h"

namespace sys {

enum class Signalled { event, process_ended, timed_out, failed };

/// An event that resets itself when a wait takes it, and that other processes of the user can
/// reach: a named one by its name, an unnamed one by the id of the process that made it and its
/// number there. Its state is a word of shared memory in the event/ folder of the runtime
/// directory, so that setting and taking it need no system call unless a wait sleeps on it. A
/// signalled event stays signalled once, however often it is set.
class Event {
 public:
  /// A new unnamed event, not signalled. Nothing, with last_error() set, when it cannot be made.
  [[nodiscard]] static std::optional<Event> create();
  /// The named event, made when nobody has made it yet: either side may come first.
  [[nodiscard]] static std::optional<Event> create_named(std::string_view name);
  /// What a side does with an event that it opens.
  enum class Use {
    set_and_wait,
    /// Only waits, and so learns when nobody else can set the event any more: the wait then ends
    /// as if the other side's process had ended.
    wait_only,
  };

  /// The unnamed event `number` of the process `owner`; nothing when it does not exist.
  [[nodiscard]] static std::optional<Event> open(std::uint32_t owner, std::uint32_t number,
                                                 Use use = Use::set_and_wait);

  Event(Event&& other) noexcept;
  Event& operator=(Event&& other) noexcept;
  ~Event();

  /// The number by which another process opens an unnamed event; 0 for a named one.
  [[nodiscard]] std::uint32_t number() const { return number_; }

  bool set() const;
  void reset() const;
  /// Takes the signal, if the event is signalled.
  [[nodiscard]] bool try_take() const;

  /// From now on this side only sets the event, so that one which waits only learns when this side
  /// closes it. False when that cannot be arranged.
  [[nodiscard]] bool set_only();

  enum class Taken { signal, nothing, abandoned };
  /// Takes the signal, and tells whether a side that only waits has been left alone.
  [[nodiscard]] Taken take() const;

  /// Removes the name once everybody who needs it has the event open. Its maker removes it anyway
  /// when it closes the event.
  void forget_name();

 private:
  friend Signalled wait_for_event(const Event& event, int process, Deadline deadline);

  [[nodiscard]] static std::optional<Event> held(std::optional<SharedMemory> memory,
                                                 Descriptor file, std::uint32_t number, Use use);
  Event(SharedMemory memory, Descriptor file, std::uint32_t number, Use use);
  void close();
  /// Bit 0 is the signal; the rest counts the sides that can set the event, in steps of 2.
  [[nodiscard]] std::uint32_t& word() const;
  /// How many sides sleep in a wait on the word, so that a set wakes one only when there are some.
  [[nodiscard]] std::uint32_t& sleepers() const;

  SharedMemory memory_;
  Descriptor file_;  ///< locked for reading while this side has the event open
  std::uint32_t number_ = 0;
  Use use_ = Use::set_and_wait;
};

/// Waits until `event` is signalled and takes the signal, or until the process of `process` (a
/// descriptor of Process, or -1 for none) has ended, or until the deadline.
[[nodiscard]] Signalled wait_for_event(const Event& event, int process, Deadline deadline);

}  // namespace sys
