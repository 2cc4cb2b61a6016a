#pragma once

#include <string>

namespace klv2850
{
/** Constants of the asymmetric soft clipper: the active set used by the clipper stage and the two
    mode sets it is chosen from. The built-in values hold until a clipper document loads. */
struct ClipperModel
{
    struct ModeSet
    {
        double limit;   ///< R: the output ceiling
        double kneePos; ///< N for non-negative input
        double kneeNeg; ///< N for negative input
    };

    int mode = 0;     ///< 0 Practical, 1 Accurate
    bool off = false; ///< "clipper" OFF: only the clipper drive gain is applied

    double limit = 1.0;
    double kneePos = 8.0, kneeNeg = 8.0;
    double makeupPos = 1.0, makeupNeg = 1.0;

    ModeSet practical { 1.0, 8.0, 8.0 };
    ModeSet accurate { 2.5119, 8.0, 8.0 };
};

/** Reads a clipper document's Practical and Accurate sets and re-applies the current mode. A document
    that is not valid JSON, lacks a value, or holds a limit or knee that is not a finite positive number
    (or one whose make-up gain would overflow) returns false and changes nothing. Message thread. */
bool loadClipperModel (ClipperModel& model, const std::string& documentText);

/** Makes the Practical (make-up 2^(1/N)) or Accurate (make-up 1) set active. Audio thread or prepare. */
void setClipperMode (ClipperModel& model, bool accurate) noexcept;
} // namespace klv2850
