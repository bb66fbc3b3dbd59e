/*
 * Computes ground distances in two ways: an iterative solution on the ellipsoid, which can fail,
 * and a closed formula on a sphere, which needs no iteration. Both take degrees and convert them
 * to radians first. Neither needs the longitude difference wrapped, since a whole turn drops out
 * in the sines and cosines.
 */
#include "map/geodesy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fw::map::geodesy {

namespace {

constexpr double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
constexpr int maxIterations = 200;
constexpr double convergence = 1e-12;

}  // namespace

std::optional<double> vincentyDistance(LatLng from, LatLng to) {
  const double a = wgs84SemiMajorAxis;
  const double f = wgs84Flattening;
  const double b = a * (1 - f);

  const double L = radians(to.longitude - from.longitude);
  // U1 and U2 are the reduced latitudes, which map the ellipsoid's points onto an auxiliary sphere
  // where the angles below are measured.
  const double U1 = std::atan((1 - f) * std::tan(radians(from.latitude)));
  const double U2 = std::atan((1 - f) * std::tan(radians(to.latitude)));
  const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
  const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);

  // The longitude difference on the auxiliary sphere starts at the real one and is corrected in
  // each round.
  double lambda = L;
  double sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
  bool converged = false;
  for (int i = 0; i < maxIterations; ++i) {
    const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
    sinSigma = std::hypot(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda);
    // This must come before sinAlpha, which divides by sinSigma.
    if (sinSigma == 0) return 0.0;  // the same point
    cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
    sigma = std::atan2(sinSigma, cosSigma);
    const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
    cosSqAlpha = 1 - sinAlpha * sinAlpha;
    // On the equator cos²α is 0 and the term vanishes.
    cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0;
    const double C = f / 16 * cosSqAlpha * (4 + f * (4 - 3 * cosSqAlpha));
    const double previous = lambda;
    lambda = L + (1 - C) * f * sinAlpha *
                     (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
    // The limit is in radians; 1e-12 is roughly 6 micrometres along the equator.
    if (std::abs(lambda - previous) < convergence) {
      converged = true;
      break;
    }
  }
  if (!converged) return std::nullopt;

  // Along the equator uSq is 0, so A is 1, B is 0 and the result is b * sigma: one degree gives
  // about 111319.5 m, against about 111195.1 m on the sphere of haversineDistance().
  const double uSq = cosSqAlpha * (a * a - b * b) / (b * b);
  const double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
  const double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
  const double deltaSigma =
      B * sinSigma *
      (cos2SigmaM + B / 4 *
                        (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                         B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
  return b * A * (sigma - deltaSigma);
}

double haversineDistance(LatLng from, LatLng to) {
  const double phi1 = radians(from.latitude), phi2 = radians(to.latitude);
  const double dPhi = phi2 - phi1;
  const double dLambda = radians(to.longitude - from.longitude);
  const double h = std::sin(dPhi / 2) * std::sin(dPhi / 2) +
                   std::cos(phi1) * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
  // Rounding can push the root just above 1, where asin would give NaN.
  return 2 * meanEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace fw::map::geodesy
