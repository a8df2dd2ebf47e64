// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_options.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "logger_clock.h"
#include "model_table.h"
#include "words.h"

namespace loggersim {
namespace {

// Turns command-line arguments into the configuration and record source of a simulated logger.
// parseOptions comes first: ArgReader walks the arguments, parseOne handles one option at a time,
// and conflicts between options are checked at the end. prepareLogger then looks up the model,
// reads the values file, fits the records to the memory and works out the first-record time.
// Errors travel as strings, where empty means success; oddities that still allow a start go into
// notes. A version is exactly digit, dot, digit.
bool isVersion(const std::string& text) {
  return text.size() == 3 && std::isdigit(static_cast<unsigned char>(text[0])) && text[1] == '.' &&
         std::isdigit(static_cast<unsigned char>(text[2]));
}

// Refuses blanks, control characters and DEL, since the text is sent as one word of a reply line.
// The unsigned type lets bytes above 0x7f pass; as negative chars they would count as control
// characters.
bool isOneToken(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

// Reads one option value or count; sets `error` when it is missing or bad.
class ArgReader {
 public:
  // Holds a reference, so the argument list must outlive the reader.
  ArgReader(const std::vector<std::string>& args) : args_(args) {}
  bool done() const { return pos_ >= args_.size(); }
  // Has no bounds check; callers test done() first.
  std::string next() { return args_[pos_++]; }
  // An inline value from --name=value is used first and only once; a further request takes the
  // next argument. So "--fault=extra-records 5" reads the name inline and the count 5 from the
  // following argument.
  std::optional<std::string> value(const std::string& option, std::string& error) {
    if (inlineValue_) {
      std::string v = *inlineValue_;
      inlineValue_.reset();
      return v;
    }
    if (done()) {
      error = option + " needs a value";
      return std::nullopt;
    }
    // The next argument is taken whatever it looks like, which is what lets "--rate --" work.
    return next();
  }
  // Both limits are inclusive. An empty result means that error has been set, either by value for
  // a missing argument or here for a bad one.
  std::optional<long> number(const std::string& option, long min, long max, std::string& error) {
    const auto text = value(option, error);
    if (!text) return std::nullopt;
    const auto n = wholeNumber(*text, min, max);
    if (!n)
      error = option + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
              ", not \"" + *text + "\"";
    return n;
  }
  void setInline(std::optional<std::string> v) { inlineValue_ = std::move(v); }
  // True after an option has been handled means that the option did not use its inline value.
  bool inlineLeft() const { return inlineValue_.has_value(); }

 private:
  const std::vector<std::string>& args_;
  size_t pos_ = 0;
  std::optional<std::string> inlineValue_;
};

// Each flag branch sets its field and returns true in one expression. Flags accumulate over
// repeated --fault options, while a repeated count replaces the earlier one.
bool parseFault(ArgReader& in, Faults& f, std::string& error) {
  const auto name = in.value("--fault", error);
  if (!name) return false;
  // Reads the second argument that counting faults need, and puts the fault name into the message,
  // as in "--fault late-stop needs a value". The field keeps its old value on failure.
  auto count = [&](int& field) {
    const auto n = in.number("--fault " + *name, 0, 1000000, error);
    if (n) field = static_cast<int>(*n);
    return n.has_value();
  };
  if (*name == "no-answer") return f.noAnswer = true;
  if (*name == "garbled") return f.garbled = true;
  if (*name == "crlf") return f.crlf = true;
  if (*name == "partial") return f.partial = true;
  if (*name == "unsolicited") return f.unsolicited = true;
  if (*name == "prompt-only") return f.promptOnly = true;
  if (*name == "memory-junk") return f.memoryJunk = true;
  if (*name == "extra-records") return count(f.extraRecords);
  if (*name == "stop-early") return count(f.stopEarly);
  if (*name == "unplug-after") return count(f.unplugAfter);
  if (*name == "late-stop") return count(f.lateStop);
  if (*name == "cali-mismatch") return f.caliMismatch = true;
  if (*name == "settings-unanswered") return f.settingsUnanswered = true;
  error = "unknown fault \"" + *name + "\" (see --help)";
  return false;
}

// Returns true when the option was accepted; on false, error says why. The options up to
// --error-every return directly, and the rest share one value read below.
bool parseOne(const std::string& option, ArgReader& in, Options& o, std::string& error) {
  LoggerConfig& c = o.logger;
  if (option == "--help" || option == "-h") return o.help = true;
  if (option == "--quiet") return o.quiet = true;
  if (option == "--disabled") return c.disabled = true;
  if (option == "--fault") return parseFault(in, c.faults, error);
  // Only a broad range is checked here. The model may come later on the command line, so the
  // memory limit is applied in prepareLogger.
  if (option == "--records") {
    const auto n = in.number(option, 0, 1000000, error);
    if (n) o.records = static_cast<int>(*n);
    return n.has_value();
  }
  if (option == "--baud") {
    const auto n = in.number(option, 50, 4000000, error);
    if (n) c.baud = static_cast<int>(*n);
    return n.has_value();
  }
  if (option == "--error-every") {
    const auto n = in.number(option, 0, 1000000, error);
    if (n) o.errorEvery = static_cast<int>(*n);
    return n.has_value();
  }
  // Checked before a value is read, so that an unknown option is reported as such and not as one
  // lacking a value. A new option with a value needs an entry here as well as a branch below.
  const bool known = option == "--link" || option == "--model" || option == "--version" || option == "--id" ||
                     option == "--rate" || option == "--unit" || option == "--first-time" ||
                     option == "--values" || option == "--now";
  if (!known) {
    error = "unknown option \"" + option + "\" (see --help)";
    return false;
  }
  const auto v = in.value(option, error);
  if (!v) return false;
  if (option == "--link") {
    o.linkPath = *v;
  } else if (option == "--model") {
    // A refused value is still stored, but the filled error makes the final return false and
    // parsing stops.
    if (!isOneToken(*v)) error = "--model takes a model code such as 53270";
    c.modelCode = *v;
  } else if (option == "--version") {
    if (!isVersion(*v)) error = "--version takes a version of the form X.Y, such as 2.1";
    c.version = *v;
  } else if (option == "--id") {
    if (!isOneToken(*v)) error = "--id takes one word without blanks";
    c.id = *v;
  } else if (option == "--rate") {
    // An empty rate means that the logger reports none, which is distinct from a rate of 0.
    if (*v == "--") {
      c.rate.reset();
    } else if (const auto n = wholeNumber(*v, 0, 65535)) {
      c.rate = static_cast<int>(*n);
    } else {
      error = "--rate takes seconds from 0 to 65535, or -- for none";
    }
  } else if (option == "--unit") {
    if (*v != "C" && *v != "F" && *v != "c" && *v != "f")
      error = "--unit takes C or F (c or f for model 5305)";
    // An empty value, as from "--unit=", reads the terminating NUL here and has already set the
    // error above. Whether c or f suits the model is decided in parseOptions, once all options are
    // known.
    c.unit = (*v)[0];
  } else if (option == "--first-time") {
    o.firstTime = parseClockText(*v);
    if (!o.firstTime) error = "--first-time takes \"YYYY-MM-DD hh:mm:ss\" from 2000 to 2099";
  } else if (option == "--now") {
    // The ISO form "YYYY-MM-DDThh:mm:ss" or the first-record form with a blank.
    std::string text = *v;
    // Position 10 is the separator after the ten characters of YYYY-MM-DD. Replacing it lets
    // parseClockText handle both forms.
    if (text.size() == 19 && text[10] == 'T') text[10] = ' ';
    o.now = parseClockText(text);
    if (!o.now) error = "--now takes \"YYYY-MM-DDThh:mm:ss\" from 2000 to 2099";
  } else if (option == "--values") {
    o.valuesPath = *v;
  }
  // Relies on error being empty on entry, which the loop in parseOptions ensures by stopping at
  // the first error.
  return error.empty();
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  ArgReader in(args);
  // --help does not end the loop, so a bad option after it still sets the error.
  while (!in.done() && result.error.empty()) {
    std::string option = in.next();
    // --name=value is read as --name value.
    const size_t eq = option.find('=');
    // Splits at the first '=' only, so "--link=/tmp/a=b" keeps "/tmp/a=b" as the path. Short
    // options are not split: "-h=x" is an unknown option.
    if (option.rfind("--", 0) == 0 && eq != std::string::npos) {
      // The value has to be copied out before resize cuts it off the option name.
      in.setInline(option.substr(eq + 1));
      option.resize(eq);
    }
    // Catches "--quiet=yes". It is tested only after parseOne succeeds, so a more specific error
    // is not overwritten.
    if (parseOne(option, in, result.options, result.error) && in.inlineLeft())
      result.error = option + " takes no value";
    in.setInline(std::nullopt);
  }
  // Help skips the checks below, so --help works without --link.
  if (!result.error.empty() || result.options.help) return result;
  const Options& o = result.options;
  if (o.linkPath.empty()) {
    result.error = "--link PATH is required (see --help)";
  } else if (o.records && !o.valuesPath.empty()) {
    result.error = "--records and --values exclude each other: the file gives the records";
  } else if ((o.logger.unit == 'c' || o.logger.unit == 'f') &&
             !acceptsLowerCaseUnit(modelOf(o.logger.modelCode).index)) {
    result.error = "the units c and f belong to model 5305 alone";
  }
  return result;
}

// Expects options that parseOptions accepted. An empty result comes only from a values file that
// cannot be opened or parsed; other oddities add a note and go on.
std::optional<PreparedLogger> prepareLogger(const Options& options, uint32_t clockNow,
                                            std::vector<std::string>& notes, std::string& error) {
  LoggerConfig config = options.logger;
  const ModelInfo model = modelOf(config.modelCode);
  if (!model.listed)
    notes.push_back("model code " + config.modelCode +
                    " is not of the family; it answers as a one-channel thermistor logger");
  const std::string codeText =
      config.version.empty() ? config.modelCode : config.modelCode + "V" + config.version;
  // The limit applies to code and version together: 53270V2.1 has 9 characters and fits.
  if (codeText.size() > 10)
    notes.push_back("the model code " + codeText + " is longer than a 10-character token");
  if (config.id.size() > 10)
    notes.push_back("the identifier " + config.id + " is longer than a 10-character token");

  const int capacity = capacityPerChannel(model.index);
  std::vector<RecordValues> fileRecords;
  int records = options.records.value_or(300);
  if (!options.valuesPath.empty()) {
    // Binary mode keeps the bytes as they are; parseValuesText removes the CR of CR LF lines
    // itself.
    std::ifstream in(options.valuesPath, std::ios::binary);
    if (!in) {
      error = "cannot read the values file " + options.valuesPath;
      return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ValuesFile file = parseValuesText(text.str(), valuesPerRecord(model.index));
    if (!file.error.empty()) {
      error = options.valuesPath + ", " + file.error;
      return std::nullopt;
    }
    fileRecords = std::move(file.records);
    // Counted from fileRecords, since file.records has just been moved from. The file alone sets
    // the number, and one with only comments gives 0 records.
    records = static_cast<int>(fileRecords.size());
  }
  // Model 53270 sends two values per record and holds 8000 records, so 9000 requested records are
  // cut to 8000 with a note.
  if (records > capacity) {
    notes.push_back(std::to_string(records) + " records do not fit the memory of model " + config.modelCode +
                    "; it holds " + std::to_string(capacity));
    records = capacity;
    if (!fileRecords.empty()) fileRecords.resize(static_cast<size_t>(capacity));
  }
  config.records = records;

  if (options.firstTime) {
    config.firstTime = *options.firstTime;
  } else {
    // The last record was taken within the last minute.
    const uint32_t span = static_cast<uint32_t>(records) * static_cast<uint32_t>(config.rate.value_or(60));
    const uint32_t minute = clockNow - clockNow % 60;
    // With 300 records at 60 seconds the first record lies 18000 seconds before the current full
    // minute. A span that reaches back past the start of the clock gives 0, since the unsigned
    // subtraction would wrap.
    config.firstTime = span < minute ? minute - span : 0;
  }

  // An empty list covers both no values file and a file without records. In the second case the
  // source could generate values, but config.records is already 0.
  RecordSource source =
      fileRecords.empty() ? RecordSource(model.index) : RecordSource(model.index, fileRecords);
  source.setErrorEvery(options.errorEvery);
  return PreparedLogger{std::move(config), std::move(source)};
}

// The code list comes from the model table and follows it by itself. Defaults, limits and
// capacities in the text are typed by hand, so a change to them in the code must be repeated here.
// The raw string prints its blanks and line breaks exactly as written.
std::string helpText() {
  std::string codes;
  // The separating blank goes before each code but the first, so none is left at the end.
  for (std::string_view code : modelCodes()) codes += (codes.empty() ? "" : " ") + std::string(code);
  return R"(Usage: velmo-logger-sim --link PATH [options]

Simulates a temperature/humidity data logger on a pseudo-terminal, linked at PATH, so that
the monitor (or any serial program) can talk to it as to a logger on a serial port. Every
command received is logged to standard error. Ctrl+C or SIGTERM ends it and removes the link.

The logger:
  --link PATH            where the pseudo-terminal is linked (required); an old link at
                         PATH is replaced, any other file there is left alone
  --model CODE           model code (default 53270). Codes of the family:
                         )" +
         codes + R"(
                         any other code answers as a one-channel thermistor logger
  --version X.Y          firmware version, reported as a suffix of the model code
                         (2.1 gives 53270V2.1); default none. Up to 2.21 the logger
                         reports its first-record time within the current three-year
                         block (2000, 2003, 2006, ...) and reads clock values sent to
                         it the same way
  --id TEXT              identifier, one word (default SIM00001)
  --records N            records per channel (default 300), at most what the model's
                         memory holds: 16000, 8000 or 5333 for one, two or three values
                         per record
  --rate SECONDS         seconds between records, 0 to 65535 (default 60), or -- for
                         a logger that reports no rate
  --unit C|F             temperature unit (default C); c and f for model 5305 (its
                         humidity alarm)
  --first-time "YYYY-MM-DD hh:mm:ss"
                         time of the first record (default: the records end within the
                         last minute of the PC's clock)
  --now YYYY-MM-DDThh:mm:ss
                         the PC's local time to start from, instead of the system
                         clock's: the logger's clock, the default first-record time
                         and the three-year block of old firmware follow it, and the
                         clock runs on from there
  --values FILE          the records, one per line, values as the logger sends them,
                         for example "215 E3" (a value and error code 3); as many values
                         per line as the model records; blank lines and lines starting
                         with # are skipped. Without it the records are a smooth
                         deterministic sequence: tenths of a degree around 21.5 and
                         18.0, tenths of %RH around 55.0, or thermistor converter counts
                         around 700 (75..5109) for models 53071 and 5302
  --error-every N        every N-th record carries an error code E1..E9 in place of
                         one of its values (default 0: never)
  --disabled             the status query reports the logger disabled (t 1)
  --baud N               line speed that paces the output, ten bits per byte
                         (default 9600); the pseudo-terminal itself has no speed

Faults, each one --fault NAME, repeatable and combinable:
  --fault no-answer          read every command, answer none
  --fault garbled            send a line of noise bytes before every line; the noise
                             holds no reply keyword and acknowledges nothing
  --fault crlf               end lines with CR LF instead of CR
  --fault partial            send every line in two parts, 300 ms apart
  --fault unsolicited        start sending records after the first status query,
                             without a download ("Q" stops them)
  --fault prompt-only        answer every command with the prompt > alone
  --fault memory-junk        answer the memory status request with "x 0", a line
                             that acknowledges it but carries no memory status
  --fault extra-records N    stream N records more than the memory status announced
  --fault stop-early N       stream only N records, then fall silent
  --fault late-stop N        keep sending N records after a stop ("Q")
  --fault cali-mismatch      store other calibration values than those written
  --fault settings-unanswered  ignore the logging settings command ("S"), answer nothing
  --fault unplug-after N     close the pseudo-terminal and exit after N records of a
                             stream, as if the cable were pulled

Other:
  --quiet                    log nothing
  --help, -h                 show this text

The logger answers (every line ends with CR):
  I       i <id> <model code>
  M       m <values stored> <rate> <unit> <hhhh> <llll>   values of all channels
          together; the first-record time in two words of four hexadecimal digits
  t       t <0 enabled | 1 disabled>, then the prompt >
  D       d <value> [<value> [<value>]] per record, back to back; then silence
          (a logger without records answers the prompt >)
  Q       stops the records, then the prompt >
  S rate unit schedule points   s ok   (schedule 1..20 is a start mode: the first record
          is now; any other value is the start time)
  A limits...                   a ok   (as many limits as the model takes)
  C clock                       c ok   (sets the logger's clock)
  J id sleep                    j ok   (sets the identifier and sleep mode 0 or 1)
  R values                      w ok   (models 53240, 53245, 53250: five numbers;
                                        53265: zero and span)
  r       r <calibration values>, then the prompt >
  A malformed or unknown command gets no answer.

Options may also be written --name=value.
)";
}

}  // namespace loggersim
