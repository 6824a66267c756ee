// Shows the device status from /data.json, then a self-test line saying what
// this browser proved: the stylesheet applied, the logo decoded, the status
// parsed and a missing page answered with the 404 page.
(function () {
  var failed = [];
  function check(ok, what) { if (!ok) failed.push(what); }
  function text(id, value) { document.getElementById(id).textContent = value; }
  // The logo is an 8x8 gradient whose pixel (x, y) is rgb(32x, 32y, 160); its
  // last pixel shows that the whole image decoded, not only its size.
  function decodedCorner(img) {
    if (img.naturalWidth !== 8) return 'width ' + img.naturalWidth;
    var canvas = document.createElement('canvas');
    canvas.width = canvas.height = 8;
    var g = canvas.getContext('2d');
    g.drawImage(img, 0, 0);
    return Array.prototype.slice.call(g.getImageData(7, 7, 1, 1).data, 0, 3).join();
  }

  var status = fetch('/data.json')
    .then(function (r) { return r.json(); })
    .then(function (d) {
      text('uptime', d.uptime + ' s');
      text('firmware', d.firmware);
      check(typeof d.firmware === 'string', 'json');
    });
  var missing = fetch('/no/such/page.html')
    .then(function (r) { return Promise.all([r.status, r.text()]); })
    .then(function (a) { check(a[0] === 404 && a[1].indexOf('<h1>404</h1>') >= 0, '404'); });
  var loaded = new Promise(function (done) { window.addEventListener('load', done); })
    .then(function () {
      var h1 = getComputedStyle(document.querySelector('h1')).color;
      check(h1 === 'rgb(0, 170, 85)', 'css');
      check(decodedCorner(document.getElementById('logo')) === '224,224,160', 'image');
    });

  Promise.all([status, missing, loaded])
    .catch(function (e) { failed.push('error ' + e); })
    .then(function () {
      text('selftest', failed.length ? 'Self-test: failed ' + failed.join(' ') : 'Self-test: passed');
    });
})();
